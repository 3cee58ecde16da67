// Checks every asked-for output before a run: names given twice, folders, targets that are no files.
#include "front/common/output_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "front/common/events.h"
#include "front/common/message_text.h"
#include "front/common/output_file.h"

namespace front {

namespace {

// Two names for one file are the same output: compared as absolute, normalised paths.
std::string SameFileKey(const std::string& path) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : p.string();
}

// Why this one output cannot be written, or "".
std::string CheckOne(const NamedOutput& o) {
    struct stat st;
    if (::stat(o.path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return OutputFailure(o.label, o.path, "is a folder");
        // It is replaced by renaming a new file over it, which would remove a device or pipe.
        if (!S_ISREG(st.st_mode)) return OutputFailure(o.label, o.path, "is not a regular file");
    }
    OutputFile probe;
    std::string reason;
    if (!OpenOutputFile(o.path, probe, reason))
        return OutputFailure(o.label, o.path,
                             "cannot be written in " + ShownValue(OutputFolder(o.path)) + ": " + reason);
    AbandonOutputFile(probe);
    return "";
}

}  // namespace

std::vector<NamedOutput> ListEventOutputs(const EventStream& events) {
    std::vector<NamedOutput> list;
    for (const EventOutput& o : events.outputs) {
        std::string kind = o.event.kind == Event::Kind::Dump ? "dump" : "screenshot";
        list.push_back({kind + " event at " + ShownValue(events.name) + ":" + std::to_string(o.lineNo), o.event.file,
                        o.event.timeMs});
    }
    return list;
}

std::vector<NamedOutput> RequestedOutputList(const RequestedOutputs& outputs, const std::string& recordFile,
                                             const std::vector<NamedOutput>& eventOutputs) {
    std::vector<NamedOutput> list;
    if (!outputs.screenshot.empty()) list.push_back({"--screenshot", outputs.screenshot});
    if (!outputs.dump.empty()) list.push_back({"--dump", outputs.dump});
    if (!outputs.gif.empty()) list.push_back({"--gif", outputs.gif});
    if (!recordFile.empty()) list.push_back({"--record", recordFile});
    list.insert(list.end(), eventOutputs.begin(), eventOutputs.end());
    return list;
}

std::string CheckOutputs(const std::vector<NamedOutput>& outputs) {
    std::vector<std::string> keys;
    for (const NamedOutput& o : outputs) {
        std::string key = SameFileKey(o.path);
        for (size_t k = 0; k < keys.size(); k++)
            if (keys[k] == key)
                return OutputFailure(o.label, o.path,
                                     "the same file as " + outputs[k].label + "; each output needs its own name");
        keys.push_back(key);
    }
    for (const NamedOutput& o : outputs) {
        std::string problem = CheckOne(o);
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
