// Reads command lines as they arrive, with poll and read, so the shell never waits for them.
#include "front/window/command_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "front/core/command_line.h"
#include "front/core/event_stream.h"
#include "front/core/events.h"
#include "front/window/input.h"

namespace front {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kReadsPerTurn = 16;   // a fast writer cannot hold the window up for long

struct CommandInput {
    int fd = -1;
    bool ownFd = false;
    bool waitable = false;  // reading may find nothing yet (not a file)
    std::string line;       // the line arriving, kept up to kMaxEventLine characters
};
CommandInput source;

// A carriage return before the line feed ends the line with it; one inside the line makes
// it hold a line break, and so no command.
void TakeLine() {
    if (!source.line.empty() && source.line.back() == '\r') source.line.pop_back();
    std::string command = CleanCommandLine(source.line);
    source.line.clear();
    if (!command.empty()) QueueCommandInput(command);
}

}  // namespace

bool OpenCommandInput(const std::string& name, std::string& error) {
    CloseCommandInput();
    if (name == kStandardInputName) {
        struct stat st;
        source.fd = STDIN_FILENO;
        source.waitable = ::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode);
        return true;
    }
    struct stat st;
    std::string reason;
    int fd = OpenForReading(name, O_RDWR | O_NONBLOCK, st, reason);
    if (fd < 0) {
        error = name + ": cannot read the command lines: " + reason;
        return false;
    }
    // A device (/dev/zero, /dev/urandom) is no file of command lines but an endless stream
    // that would keep the window from ever sleeping; a terminal comes as standard input.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        ::close(fd);
        error = name + (S_ISDIR(st.st_mode) ? ": is a folder, not a file of command lines"
                                            : ": is not a regular file or a FIFO, so not a file of command lines");
        return false;
    }
    source.fd = fd;
    source.ownFd = true;
    source.waitable = !S_ISREG(st.st_mode);
    return true;
}

void ReadCommandInput() {
    for (int reads = 0; source.fd >= 0 && reads < kReadsPerTurn; reads++) {
        pollfd p{source.fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char buf[kReadChunk];
        ssize_t n = ::read(source.fd, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {   // the end, or a failure: a last line without its line end still counts
            TakeLine();
            CloseCommandInput();
            return;
        }
        for (ssize_t i = 0; i < n; i++) {
            if (buf[i] == '\n') TakeLine();
            else if (source.line.size() < kMaxEventLine) source.line.push_back(buf[i]);
        }
    }
}

int CommandInputFd() { return source.waitable ? source.fd : -1; }

void CloseCommandInput() {
    if (source.ownFd && source.fd >= 0) ::close(source.fd);
    source = CommandInput{};
}

}  // namespace front
