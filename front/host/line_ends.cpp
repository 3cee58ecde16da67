// The disk hook that opens script files as the machine does and says once per file when lines end in a line feed alone.
#include "front/host/line_ends.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "front/core/message_text.h"
#include "pc/disk.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr size_t kLookedAt = 64 * 1024;   // the first bytes tell: a script saved so has its line feeds all alike
constexpr size_t kMostNamed = 64;         // files named once each; beyond this many, no more are named

LineEndNotice notice = nullptr;
std::set<std::string> named;

// A line feed with no carriage return before it, and more than blanks and line ends after it.
bool JoinsLines(std::string_view text) {
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '\n' || (i > 0 && text[i - 1] == '\r')) continue;
        if (text.find_first_not_of(" \r\n", i) != std::string_view::npos) return true;
    }
    return false;
}

FILE* OpenWatched(const char* path) {
    FILE* f = pc::OpenRegularFile(path);
    if (!f || !notice || named.size() >= kMostNamed || named.count(path)) return f;
    std::string head(kLookedAt, '\0');
    ssize_t n = ::pread(fileno(f), head.data(), head.size(), 0);   // the stream's own place stays at the start
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    if (JoinsLines(head)) {
        named.insert(path);
        notice(path);
    }
    return f;
}

}  // namespace

void WatchLineEnds(LineEndNotice n) {
    notice = n;
    pc::SetDiskHook(n ? OpenWatched : nullptr);
}

std::string ShownScriptPath(const std::string& path) {
    std::error_code ec;
    std::string here = std::filesystem::current_path(ec).string();
    if (!ec && path.size() > here.size() + 1 && path.compare(0, here.size(), here) == 0 && path[here.size()] == '/')
        return path.substr(here.size() + 1);
    return path;
}

std::string LineEndWarning(const std::string& file) {
    std::string shown = EscapedText(ShownScriptPath(file));
    return shown + " has line feeds without carriage returns: the shell ends a line only at a carriage return, "
                   "so it runs these lines together as one command; mend it with: tivora --fix " + shown;
}

std::string LineEndTitleNote(const std::string& file) {
    std::string name = ShownValue(std::filesystem::path(file).filename().string());
    return "LF line ends in " + name + ": tivora --fix " + name;
}

}  // namespace front
