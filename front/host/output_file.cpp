// Atomic output files: mkstemp beside the target, its mode and owner, fsync, rename; a failure removes the temporary.
#include "front/host/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "front/core/message_text.h"

namespace front {

namespace {

constexpr const char* kTempSuffix = ".tivora-XXXXXX";
constexpr int kMaxLinks = 40;              // as many links in a row as the system itself follows
constexpr long kUsualNameMax = NAME_MAX;   // when the file system does not say

// The permissions a plain creat() would give: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string SystemReason(int error) { return std::strerror(error); }

// The folder part of path with its slash ("" for a bare name), and the name after it.
std::string FolderPrefix(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The temporary's name for target: "." NAME kTempSuffix, with NAME cut (never inside a
// UTF-8 character) so that the whole is no longer than the folder's file system allows.
std::string TempName(const std::string& target) {
    const std::string folder = FolderPrefix(target);
    std::string base = target.substr(folder.size());
    long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = kUsualNameMax;
    const long room = nameMax - 1 - static_cast<long>(std::strlen(kTempSuffix));
    if (room > 0 && static_cast<long>(base.size()) > room) {
        size_t cut = static_cast<size_t>(room);
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) cut--;
        base.resize(cut);
    }
    return folder + "." + base + kTempSuffix;
}

// The replaced file's permission bits, and its owner and group where this process may
// give them (set-user and set-group bits only with both kept); a new file's default.
void TakeOverAttributes(int fd, const std::string& target) {
    struct stat old;
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
        ::fchmod(fd, NewFileMode());
        return;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    mode_t mode = old.st_mode & 07777;
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_uid != old.st_uid || now.st_gid != old.st_gid) mode &= ~(S_ISUID | S_ISGID);
    ::fchmod(fd, mode);
}

bool standardOutputClosed = false;   // at the start, before GuardStandardStreams opened it
bool standardInputClosed = false;

bool OpenStandardOutput(OutputFile& file, std::string& error) {
    int fd = standardOutputClosed ? -1 : ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = "standard output is not open";
        return false;
    }
    file.target = kStandardOutputName;
    file.fd = fd;
    return true;
}

}  // namespace

void GuardStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) standardOutputClosed = true;
        if (fd == STDIN_FILENO) standardInputClosed = true;
        // The lowest free number is this one, the lower ones being open.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

bool StandardStreamWasClosed(int fd) {
    return fd == STDIN_FILENO ? standardInputClosed : fd == STDOUT_FILENO && standardOutputClosed;
}

std::string OutputFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool OutputTarget(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int links = 0;; links++) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (links == kMaxLinks) {
            error = SystemReason(ELOOP);
            return false;
        }
        char to[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), to, sizeof to);
        if (n < 0 || static_cast<size_t>(n) >= sizeof to) {
            error = SystemReason(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(to, static_cast<size_t>(n));
        target = next[0] == '/' ? next : FolderPrefix(target) + next;
    }
}

bool OpenOutputFile(const std::string& path, OutputFile& file, std::string& error) {
    file = OutputFile{};
    if (IsStandardOutput(path)) return OpenStandardOutput(file, error);
    std::string target;
    if (!OutputTarget(path, target, error)) return false;
    std::string temp = TempName(target);
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    // mkstemp opens with O_EXCL under a unique name, so two runs never share a temporary.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemReason(errno);
        return false;
    }
    TakeOverAttributes(fd, target);
    file.target = target;
    file.temp = name.data();
    file.fd = fd;
    return true;
}

bool WriteAllBytes(OutputFile& file, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = SystemReason(n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool CommitOutputFile(OutputFile& file, std::string& error) {
    if (file.fd < 0) {
        error = "not open";
        return false;
    }
    int failure = 0;
    // Standard output is a stream, most often a pipe: it has nothing to flush to disk.
    if (!file.temp.empty() && ::fsync(file.fd) != 0) failure = errno;
    if (::close(file.fd) != 0 && failure == 0) failure = errno;
    file.fd = -1;
    if (failure == 0 && !file.temp.empty() && std::rename(file.temp.c_str(), file.target.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        if (!file.temp.empty()) ::unlink(file.temp.c_str());
        error = SystemReason(failure);
        file = OutputFile{};
        return false;
    }
    file = OutputFile{};
    return true;
}

void AbandonOutputFile(OutputFile& file) {
    if (file.fd >= 0) ::close(file.fd);
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    file = OutputFile{};
}

std::string OutputFailure(const std::string& label, const std::string& path, const std::string& reason) {
    return label + " " + ShownValue(path) + ": " + reason;
}

}  // namespace front
