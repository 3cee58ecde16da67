// Turns a script file or folder into the machine's disk setup, and says where the examples are when there is no script.
#include "front/host/start_script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "front/core/message_text.h"
#include "front/host/program_folder.h"
#include "pc/disk.h"
#include "pc/outside_file.h"
#include "shell/shell.h"

namespace front {

namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalledExamples = "../share/tivora/examples";   // from PREFIX/bin
constexpr const char* kSourceExamples = "../examples";                   // from the build folder

bool Fail(const std::string& argument, const std::string& reason, std::string& error) {
    error = ShownValue(argument) + ": " + reason;
    return false;
}

// The path made absolute and tidy, without a trailing slash ("/a/b" for "b/" or "./b/." in /a).
std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::string p = fs::absolute(path, ec).lexically_normal().string();
    if (ec) return path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// A folder as the disk names it: absolute, or, where that would be longer than the system
// opens (a working folder deeper than PATH_MAX), relative to the current folder, which
// the process never leaves ("" for the current folder itself).
std::string DiskFolder(const std::string& argument) {
    std::string absolute = Absolute(argument);
    if (absolute.size() < PATH_MAX) return absolute;
    std::string relative = fs::path(argument).lexically_normal().string();
    while (relative.size() > 1 && relative.back() == '/') relative.pop_back();
    return relative == "." ? "" : relative;
}

// The file a script name really is, relative where its absolute name would be too long to
// open: each link followed to its target, as canonical() does within PATH_MAX.
bool RealScript(const std::string& argument, fs::path& real, std::error_code& ec) {
    real = fs::canonical(argument, ec);
    if (ec != std::errc::filename_too_long) return !ec;
    ec.clear();
    fs::path p = argument;
    for (int links = 0; links < 40 && fs::is_symlink(p, ec) && !ec; links++) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return false;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    if (ec) return false;
    real = p.lexically_normal();
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The examples folder beside the running executable, or "".
std::string ExamplesFolder() {
    std::string program = ProgramFolder();
    if (program.empty()) return "";
    std::error_code ec;
    for (const char* relative : {kInstalledExamples, kSourceExamples}) {
        fs::path folder = (fs::path(program) / relative).lexically_normal();
        if (IsFolder(folder.string()) && fs::exists(folder / kStartScriptName, ec)) return folder.string();
    }
    return "";
}

}  // namespace

bool FindStartPlace(const std::string& argument, StartPlace& place, std::string& error) {
    place = StartPlace{};
    if (argument.empty()) return true;
    struct stat st;
    if (::stat(argument.c_str(), &st) != 0) return Fail(argument, std::strerror(errno), error);
    if (S_ISDIR(st.st_mode)) {
        if (::access(argument.c_str(), X_OK) != 0) return Fail(argument, std::strerror(errno), error);
        place.folder = DiskFolder(argument);
        return true;
    }
    if (!S_ISREG(st.st_mode)) return Fail(argument, "is neither a script file nor a folder", error);
    // Opened as the shell will open it (no size limit: it reads item by item); a name that
    // stopped being a regular file since is refused as one that never was.
    pc::OutsideFile file(argument, pc::kNoSizeLimit);
    if (file.refusal() == pc::Refusal::Folder || file.refusal() == pc::Refusal::NotRegular)
        return Fail(argument, "is neither a script file nor a folder", error);
    if (file.refusal() != pc::Refusal::None)
        return Fail(argument, "cannot be read: " + std::string(std::strerror(file.error())), error);
    // The real file: a script reached through a link reads the files beside itself.
    std::error_code ec;
    fs::path real;
    if (!RealScript(argument, real, ec)) return Fail(argument, ec.message(), error);
    place.script = real.string();
    place.folder = real.parent_path().string();
    return true;
}

pc::DiskSetup DiskSetupFor(const StartPlace& place) {
    pc::DiskSetup disk;
    disk.folder = place.folder;
    if (!place.script.empty()) {
        disk.mappedName = std::string(kStartScriptName);
        disk.mappedPath = place.script;
    }
    return disk;
}

void UseStartPlace(const StartPlace& place) {
    pc::DiskSetup disk = DiskSetupFor(place);
    pc::SetDiskFolder(disk.folder);
    pc::MapDiskName(disk.mappedName, disk.mappedPath);
}

bool StartScriptMissing() {
    struct stat st;
    return ::stat(pc::DiskPath(kStartScriptName).c_str(), &st) != 0 || !S_ISREG(st.st_mode);
}

std::string MissingStartScriptHint(const StartPlace& place) {
    std::string where = place.folder.empty() ? Absolute(".") : place.folder;
    // One that is there but no regular file (a fifo, a device, a folder) is never read: say
    // so, rather than that it is missing.
    struct stat st;
    std::string line = ::stat(pc::DiskPath(kStartScriptName).c_str(), &st) == 0
                           ? std::string(kStartScriptName) + " in " + EscapedText(where) + " is no regular file, so it is not read"
                           : "there is no " + std::string(kStartScriptName) + " in " + EscapedText(where);
    std::string examples = ExamplesFolder();
    if (examples.empty()) return line + "; name a script to start with: tivora FILE.app";
    return line + "; the examples are in " + EscapedText(examples) + " (try: tivora " + EscapedText(examples) + ")";
}

std::string StartPlaceName(const StartPlace& place) {
    if (!place.script.empty()) return fs::path(place.script).filename().string();
    return place.folder.empty() ? Absolute(".") : place.folder;
}

}  // namespace front
