// Checks every asked-for output before a run: names given twice, inputs, folders, targets that are no files.
#include "front/host/output_check.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "front/core/events.h"
#include "front/core/message_text.h"
#include "front/host/output_file.h"

namespace front {

namespace {

// Two names for one file are the same output: compared as absolute, normalised paths
// once links are followed.
std::string SameFileKey(const std::string& path) {
    if (IsStandardOutput(path)) return path;
    std::string target, reason;
    if (!OutputTarget(path, target, reason)) target = path;
    std::error_code error;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(target, error), error);
    return error ? target : p.string();
}

// The regular file a name stands for now, through links; standard input and output as
// they are open. Terminals and pipes are left out: one of them may well be both.
bool RegularFileIdentity(const std::string& path, bool isOutput, struct stat& st) {
    bool found = path == (isOutput ? kStandardOutputName : kStandardInputName)
                     ? ::fstat(isOutput ? STDOUT_FILENO : STDIN_FILENO, &st) == 0
                     : ::stat(path.c_str(), &st) == 0;
    return found && S_ISREG(st.st_mode);
}

// Whether this process may act on files it does not own (CAP_FOWNER, as root has).
bool MayIgnoreOwners() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// In a sticky folder (as /tmp) only the file's owner, the folder's owner or a process
// that may ignore owners can rename over a file; "" when the rename may replace it.
std::string StickyFolderProblem(const std::string& target) {
    struct stat file, folder;
    const std::string folderName = OutputFolder(target);
    if (::stat(target.c_str(), &file) != 0 || ::stat(folderName.c_str(), &folder) != 0) return "";
    if (!(folder.st_mode & S_ISVTX) || file.st_uid == ::geteuid() || folder.st_uid == ::geteuid() || MayIgnoreOwners())
        return "";
    return "cannot be replaced: it belongs to another user, in the sticky folder " + ShownValue(folderName);
}

// Why this one output's file cannot be written, or "".
std::string CheckWritable(const NamedOutput& o) {
    if (IsStandardOutput(o.path)) {
        OutputFile probe;
        std::string reason;
        if (!OpenOutputFile(o.path, probe, reason)) return OutputFailure(o.label, o.path, reason);
        AbandonOutputFile(probe);
        return "";
    }
    struct stat st;
    if (::stat(o.path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return OutputFailure(o.label, o.path, "is a folder");
        // It is replaced by renaming a new file over it, which would remove a device or pipe.
        if (!S_ISREG(st.st_mode)) return OutputFailure(o.label, o.path, "is not a regular file");
    }
    std::string target, reason;
    if (!OutputTarget(o.path, target, reason)) return OutputFailure(o.label, o.path, reason);
    OutputFile probe;
    if (!OpenOutputFile(o.path, probe, reason))
        return OutputFailure(o.label, o.path,
                             "cannot be written in " + ShownValue(OutputFolder(target)) + ": " + reason);
    AbandonOutputFile(probe);
    std::string sticky = StickyFolderProblem(target);
    return sticky.empty() ? "" : OutputFailure(o.label, o.path, sticky);
}

}  // namespace

std::vector<NamedOutput> ListEventOutputs(const EventStream& events) {
    std::vector<NamedOutput> list;
    for (const EventOutput& o : events.outputs) list.push_back(EventOutputNamed(events, o.event, o.lineNo));
    return list;
}

NamedOutput EventOutputNamed(const EventStream& events, const Event& e, int lineNo) {
    std::string kind = e.kind == Event::Kind::Dump ? "dump" : e.kind == Event::Kind::SaveState ? "save-state" : "screenshot";
    return {kind + " event at " + ShownValue(events.name) + ":" + std::to_string(lineNo), e.file, e.timeMs};
}

std::vector<NamedOutput> RequestedOutputList(const RequestedOutputs& outputs, const std::string& recordFile,
                                             const std::vector<NamedOutput>& eventOutputs) {
    std::vector<NamedOutput> list;
    if (!outputs.screenshot.empty()) list.push_back({"--screenshot", outputs.screenshot});
    if (!outputs.dump.empty()) list.push_back({"--dump", outputs.dump});
    if (!outputs.gif.empty()) list.push_back({"--gif", outputs.gif});
    if (!outputs.saveState.empty()) list.push_back({"--save-state", outputs.saveState});
    if (!outputs.trace.empty()) list.push_back({"--trace", outputs.trace});
    if (!recordFile.empty()) list.push_back({"--record", recordFile});
    list.insert(list.end(), eventOutputs.begin(), eventOutputs.end());
    return list;
}

void StartOutputCheck(OutputCheck& check, const std::vector<NamedInput>& inputs) {
    check = OutputCheck{};
    for (const NamedInput& input : inputs) {
        struct stat st;
        if (RegularFileIdentity(input.path, false, st)) check.inputs.push_back({input.label, st.st_dev, st.st_ino});
    }
}

std::string CheckOutput(OutputCheck& check, const NamedOutput& o) {
    std::string key = SameFileKey(o.path);
    auto earlier = check.accepted.find(key);
    if (earlier != check.accepted.end())
        return OutputFailure(o.label, o.path,
                             "the same file as " + earlier->second + "; each output needs its own name");
    struct stat st;
    if (RegularFileIdentity(o.path, true, st))
        for (const OutputCheck::Input& input : check.inputs)
            if (input.device == st.st_dev && input.inode == st.st_ino)
                return OutputFailure(o.label, o.path,
                                     "is a file the run reads (" + input.label +
                                         "); an output needs a file of its own");
    std::string problem = CheckWritable(o);
    if (problem.empty()) check.accepted.emplace(key, o.label);
    return problem;
}

std::string CheckOutputs(OutputCheck& check, const std::vector<NamedOutput>& outputs) {
    for (const NamedOutput& o : outputs) {
        std::string problem = CheckOutput(check, o);
        if (!problem.empty()) return problem;
    }
    return "";
}

std::string MissedEventOutputs(const std::vector<NamedOutput>& eventOutputs, size_t taken, int64_t endMs) {
    if (taken >= eventOutputs.size()) return "";
    const NamedOutput& first = eventOutputs[taken];
    std::string message = first.label + " (" + std::to_string(first.timeMs) + " ms) comes after the run's end at " +
                          std::to_string(endMs) + " ms; " + ShownValue(first.path) + " was not written";
    size_t more = eventOutputs.size() - taken - 1;
    if (more > 0) message += " (nor " + std::to_string(more) + " later output event" + (more > 1 ? "s" : "") + ")";
    return message;
}

}  // namespace front
