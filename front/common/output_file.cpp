// Atomic output files: mkstemp beside the target, fsync, rename; a failure removes the temporary.
#include "front/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "front/common/message_text.h"

namespace front {

namespace {

constexpr const char* kTempSuffix = ".tivora-XXXXXX";

// The permissions a plain creat() would give: 0666 less the process's umask.
mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

std::string OutputFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool OpenOutputFile(const std::string& path, OutputFile& file, std::string& error) {
    file = OutputFile{};
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "." + base + kTempSuffix;
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    // mkstemp opens with O_EXCL under a unique name, so two runs never share a temporary.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SystemReason(errno);
        return false;
    }
    ::fchmod(fd, NewFileMode());
    file.target = path;
    file.temp = name.data();
    file.fd = fd;
    return true;
}

int OpenOutputStream(const std::string& path, OutputFile& file, std::string& error) {
    if (!OpenOutputFile(path, file, error)) return -1;
    int fd = ::dup(file.fd);
    if (fd < 0) {
        error = SystemReason(errno);
        AbandonOutputFile(file);
    }
    return fd;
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
    if (::fsync(file.fd) != 0) failure = errno;
    if (::close(file.fd) != 0 && failure == 0) failure = errno;
    file.fd = -1;
    if (failure == 0 && std::rename(file.temp.c_str(), file.target.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(file.temp.c_str());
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
