// State files on the host: read by the input rules every outside file follows, written whole or not at all.
#include "front/host/state_io.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "front/core/message_text.h"
#include "front/host/snapshot.h"
#include "front/core/state_keeper.h"

namespace front {

namespace {

// The file's bytes, at most one past the limit; false with the reason.
bool ReadBytes(const std::string& path, std::string& bytes, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return why = std::strerror(errno), false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode)) why = "it is a folder", ok = false;
    else if (!S_ISREG(st.st_mode)) why = "it is no regular file", ok = false;
    else if (static_cast<uint64_t>(st.st_size) > kMostStateBytes) why = "it is larger than a state can be (16 MiB)", ok = false;
    char buffer[65536];
    while (ok && bytes.size() <= kMostStateBytes) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno), ok = false;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool ReadStateFile(const std::string& path, std::unique_ptr<SavedState>& state, std::string& error) {
    std::string bytes, why;
    state = std::make_unique<SavedState>();
    if (ReadBytes(path, bytes, why) && DecodeState(bytes, *state, why)) return true;
    state.reset();
    error = ShownValue(path) + ": " + why;
    return false;
}

bool IsStateName(const std::string& name) {
    constexpr std::string_view kExtension = ".tivstate";
    return name.size() > kExtension.size() && ::strcasecmp(name.c_str() + name.size() - kExtension.size(), kExtension.data()) == 0;
}

bool WriteStateFile(const std::string& path, int64_t momentMs, std::string* error) {
    std::string bytes, why;
    if (!SaveStateBytes(momentMs, bytes, why)) {
        if (error) *error = why;
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

}  // namespace front
