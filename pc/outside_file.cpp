// Opens and reads outside files by the one set of input rules: regular, never waited for, bounded.
#include "pc/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace pc {

namespace {
constexpr size_t kReadBuffer = 65536;

// "device:inode". By to_chars, not to_string: the page links this too, and to_string
// there brings the C library's whole formatted printing with it.
std::string Identity(const struct stat& st) {
    char text[48];
    char* end = std::to_chars(text, text + 20, static_cast<unsigned long long>(st.st_dev)).ptr;
    *end++ = ':';
    end = std::to_chars(end, text + sizeof text, static_cast<unsigned long long>(st.st_ino)).ptr;
    return std::string(text, end);
}
}  // namespace

int OpenToLook(const std::string& path, struct stat& st) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

OutsideFile::OutsideFile(const std::string& path, uint64_t limit) : limit_(limit) {
    struct stat st;
    fd_ = OpenToLook(path, st);
    if (fd_ < 0) {
        error_ = errno;
        refusal_ = (error_ == ENOENT || error_ == ENOTDIR) ? Refusal::Missing : Refusal::Unopenable;
        return;
    }
    kind_ = st.st_mode & S_IFMT;
    identity_ = Identity(st);
    if (S_ISDIR(st.st_mode)) refusal_ = Refusal::Folder;
    else if (!S_ISREG(st.st_mode)) refusal_ = Refusal::NotRegular;
    else if (static_cast<uint64_t>(st.st_size) > limit_) refusal_ = Refusal::TooLarge;
    if (refusal_ != Refusal::None) {
        ::close(fd_);
        fd_ = -1;
    }
}

OutsideFile::~OutsideFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool OutsideFile::ReadAtMost(std::string& text, uint64_t most) {
    if (fd_ < 0) return false;
    char buffer[kReadBuffer];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = errno;
            refusal_ = Refusal::ReadFails;
            return false;
        }
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > most) {
            refusal_ = Refusal::TooLarge;
            return false;
        }
    }
}

int OutsideFile::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

OutsideText ReadOutsideFile(const std::string& path, uint64_t limit) {
    OutsideFile file(path, limit);
    OutsideText out;
    if (file.refusal() == Refusal::None && !file.ReadAll(out.text)) out.text.clear();
    out.refusal = file.refusal();
    out.error = file.error();
    out.kind = file.kind();
    return out;
}

}  // namespace pc
