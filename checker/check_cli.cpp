// `tivora --check`: host files in, one finding a line out, and an exit code a pipeline can trust.
#include "checker/check_cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <tuple>

#include "checker/report.h"
#include "front/core/message_text.h"

namespace front::check {

namespace {

constexpr size_t kLargestScript = 16u << 20;   // a script beyond this is not taken in
constexpr const char* kStandardInput = "-";
constexpr const char* kStandardInputShown = "<stdin>";

// A READ name as the shell opens it with `folder` as its current folder.
std::string PathIn(const std::string& folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

std::string FolderOf(const std::string& path) {
    if (path == kStandardInput) return "";
    return std::filesystem::path(path).parent_path().string();
}

ScriptFile ReadNamed(const std::string& name, std::istream& in) {
    if (name != kStandardInput) return ReadHostScript(name, name);
    ScriptFile f;
    f.shown = f.id = kStandardInputShown;
    // Read only until it is known to be too large: standard input may never end (/dev/zero).
    char buffer[65536];
    while (f.text.size() <= kLargestScript && in.read(buffer, sizeof buffer).gcount() > 0)
        f.text.append(buffer, static_cast<size_t>(in.gcount()));
    if (f.text.size() > kLargestScript) {
        f.status = ScriptFile::Status::TooLarge;
        f.text.clear();
    }
    return f;
}

}  // namespace

std::string ReadProblem(const ScriptFile& f) {
    using S = ScriptFile::Status;
    switch (f.status) {
        case S::Read: return "";
        case S::Missing: return "no such file";
        case S::Folder: return "it is a folder";
        case S::NotRegular: return "it is no regular file";
        case S::Unreadable: return f.reason;
        case S::TooLarge: return "too large to check (more than 16 MiB)";
    }
    return "";
}

namespace {

// Of the named scripts, those to run as start scripts: each one that no other named script
// reads (in a ring of them that read each other, the first named).
std::vector<size_t> StartScripts(const std::vector<ScriptFile>& named, const ScriptReader& read) {
    std::vector<std::set<std::string>> reach;
    for (const ScriptFile& f : named) {
        std::vector<std::string> ids = ReachedScripts(f, read);
        reach.emplace_back(ids.begin() + 1, ids.end());
    }
    std::vector<size_t> starts;
    for (size_t i = 0; i < named.size(); i++) {
        bool readByOther = false;
        for (size_t j = 0; j < named.size() && !readByOther; j++) {
            if (j == i || named[j].status != ScriptFile::Status::Read || named[j].id == named[i].id) continue;
            bool ring = reach[i].count(named[j].id) > 0;
            readByOther = reach[j].count(named[i].id) > 0 && (!ring || j < i);
        }
        bool again = false;
        for (size_t s : starts) again |= named[s].id == named[i].id;
        if (!readByOther && !again && named[i].status == ScriptFile::Status::Read) starts.push_back(i);
    }
    return starts;
}

}  // namespace

ScriptFile ReadHostScript(const std::string& path, const std::string& shown) {
    ScriptFile f;
    f.shown = shown;
    f.id = shown;
    using S = ScriptFile::Status;
    // Non-blocking, so that a pipe or device cannot stall the check, as it cannot stall the shell.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        f.status = (errno == ENOENT || errno == ENOTDIR) ? S::Missing : S::Unreadable;
        f.reason = std::strerror(errno);
        return f;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        f.status = S::Unreadable;
        f.reason = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        f.status = S::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        f.status = S::NotRegular;
    } else if (static_cast<uint64_t>(st.st_size) > kLargestScript) {
        f.status = S::TooLarge;
    } else {
        f.id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                f.status = S::Unreadable;
                f.reason = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            f.text.append(buffer, static_cast<size_t>(n));
            if (f.text.size() > kLargestScript) {
                f.status = S::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    if (f.status != S::Read) f.text.clear();
    return f;
}

ScriptReader HostReader(const std::string& startScript) {
    return [folder = FolderOf(startScript)](std::string_view name) {
        std::string path = PathIn(folder, name);
        return ReadHostScript(path, path);
    };
}

std::string StartScriptOf(const std::string& name) {
    std::error_code ec;
    if (name == kStandardInput || !std::filesystem::is_directory(name, ec)) return name;
    return name + (name.back() == '/' ? "" : "/") + "start.app";
}

int RunCheck(const std::vector<std::string>& given, std::istream& in, std::ostream& out, std::ostream& err,
             const ReportOptions& options) {
    // A folder stands for its start.app, as for a shell started with it.
    std::vector<std::string> files;
    for (const std::string& name : given) files.push_back(StartScriptOf(name));
    ScriptReader read = HostReader(files.empty() ? "" : files.front());
    int status = kCheckClean;
    std::vector<ScriptFile> named;
    for (const std::string& name : files) {
        named.push_back(ReadNamed(name, in));
        if (std::string problem = ReadProblem(named.back()); !problem.empty()) {
            err << "tivora: --check: cannot read " << EscapedText(named.back().shown) << ": " << problem << "\n";
            status = kCheckUnreadable;
        }
    }
    // Every script's findings together, in the order the scripts were first met, then by place.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Finding>> byFile;
    std::vector<Finding> all;
    std::set<std::tuple<std::string, size_t, std::string>> seen;
    bool warnings = false;
    for (size_t s : StartScripts(named, read)) {
        CheckResult r = CheckScript(named[s], read);
        for (const std::string& problem : r.uncheckable) {
            err << "tivora: --check: " << EscapedText(problem) << "\n";
            status = kCheckUnreadable;
        }
        for (const Finding& f : r.findings) {
            if (!seen.insert({f.file, f.offset, f.text}).second) continue;
            if (!byFile.count(f.file)) order.push_back(f.file);
            byFile[f.file].push_back(f);
            warnings |= f.severity == Severity::Warning;
        }
    }
    for (const std::string& file : order) {
        std::vector<Finding>& list = byFile[file];
        std::stable_sort(list.begin(), list.end(), [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
        all.insert(all.end(), list.begin(), list.end());
    }
    PrintFindings(all, options, out);
    // Findings that never reached their reader (a full disk, a closed pipe) are no clean check.
    if (!out.flush()) {
        err << "tivora: --check: the findings could not be written to standard output\n";
        return kCheckUnreadable;
    }
    if (status == kCheckUnreadable) return status;
    return warnings ? kCheckWarnings : kCheckClean;
}

}  // namespace front::check
