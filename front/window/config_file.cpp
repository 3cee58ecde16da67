// Reads a configuration file whole, refusing what is no small regular file before it reads a byte.
#include "front/window/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace front {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    if (S_ISSOCK(mode)) return "it is a socket";
    return "it is no regular file";
}

ConfigText Refused(std::string reason) {
    ConfigText c;
    c.status = ConfigText::Status::Refused;
    c.reason = std::move(reason);
    return c;
}

}  // namespace

ConfigText ReadConfigFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ConfigText{};
        return Refused(std::strerror(errno));
    }
    struct stat st;
    ConfigText c;
    if (::fstat(fd, &st) != 0) c = Refused(std::strerror(errno));
    else if (!S_ISREG(st.st_mode)) c = Refused(KindOf(st.st_mode) + ", not a regular file");
    else if (static_cast<uint64_t>(st.st_size) > kLargestConfigFile) c = Refused("it is larger than 64 KiB");
    else {
        c.status = ConfigText::Status::Read;
        char buffer[4096];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                c = Refused(std::strerror(errno));
                break;
            }
            if (n == 0) break;
            c.text.append(buffer, static_cast<size_t>(n));
            // It may grow while it is read.
            if (c.text.size() > kLargestConfigFile) {
                c = Refused("it is larger than 64 KiB");
                break;
            }
        }
    }
    ::close(fd);
    return c;
}

}  // namespace front
