// Reads event files line by line, with a first checking pass for regular files; a stream's wait ends at a stop.
#include "front/core/event_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace front {

namespace {

constexpr size_t kReadChunk = 65536;
constexpr size_t kLineKept = kMaxEventLine + 2;

std::string Reason(int error) { return std::strerror(error); }

bool IsOutputEvent(const Event& e) {
    return e.kind == Event::Kind::Screenshot || e.kind == Event::Kind::Dump || e.kind == Event::Kind::SaveState;
}

// Waits until a stream that is read as it comes has input, or has ended; false when the
// stop came first. A FIFO without a writer yet has neither, so this waits for its writer.
bool WaitForInput(EventStream& s) {
    const int stopFd = s.hooks.stopFd;
    pollfd waits[2] = {{s.fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        int n = ::poll(waits, stopFd >= 0 ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) continue;   // a stop signal shows on its descriptor
        if (stopFd >= 0 && waits[1].revents != 0) {
            s.stopped = true;
            return false;
        }
        if (n < 0 || waits[0].revents != 0) return true;   // a failure is the read's to report
    }
}

// Reads the next bytes into the buffer; false at the end, on a read failure (s.error)
// or at the stop.
bool Fill(EventStream& s) {
    s.begin = s.end = 0;
    for (;;) {
        if (s.live && !WaitForInput(s)) return false;
        ssize_t n = ::read(s.fd, s.buffer.data(), s.buffer.size());
        if (n > 0) {
            s.end = static_cast<size_t>(n);
            return true;
        }
        if (n == 0) return false;
        if (errno != EINTR && errno != EAGAIN) {
            s.error = s.name + ": cannot read the event file: " + Reason(errno);
            return false;
        }
    }
}

// Reads one line without its line end; false at the end of the file, on a failure or at
// the stop. A last line without its line end is a line. A line longer than kMaxEventLine
// is kept only that far and two characters more (a CR, which the parser does not count,
// and one that it refuses), and returned there.
bool ReadLine(EventStream& s) {
    s.line.clear();
    for (bool any = false;; any = true) {
        if (s.begin == s.end && !Fill(s)) return any && s.error.empty() && !s.stopped;
        const char* from = s.buffer.data() + s.begin;
        const size_t left = s.end - s.begin;
        const char* lineEnd = static_cast<const char*>(std::memchr(from, '\n', left));
        const size_t length = lineEnd ? static_cast<size_t>(lineEnd - from) : left;
        const size_t room = kLineKept - std::min(s.line.size(), kLineKept);
        s.line.append(from, std::min(length, room));
        s.begin += length + (lineEnd ? 1 : 0);
        // A line already too long is the parser's to refuse now: an endless one
        // (/dev/zero) would otherwise be read for ever.
        if (lineEnd || s.line.size() >= kLineKept) return true;
    }
}

// Reads lines until the next event, the end, a bad line or the stop. A stream's output
// events are checked as they come, since no first pass has seen them.
void ReadNext(EventStream& s) {
    while (!s.next && !s.atEnd && !s.stopped && s.error.empty()) {
        if (!ReadLine(s)) {
            if (s.error.empty() && !s.stopped) s.atEnd = true;
            return;
        }
        if (!ParseEventLine(s.line, s.parse, s.next, s.error)) {
            s.next.reset();
        } else if (s.next && s.live && IsOutputEvent(*s.next) && s.hooks.checkOutput) {
            s.error = s.hooks.checkOutput(*s.next, s.parse.lineNo);
            if (!s.error.empty()) s.next.reset();
        }
    }
}

// The whole file once, in memory that grows only with its output events: a bad line stops
// the run before it starts, and every file the run will write is known.
bool CheckWholeFile(EventStream& s, std::string& error) {
    while (ReadLine(s)) {
        std::optional<Event> e;
        if (!ParseEventLine(s.line, s.parse, e, error)) return false;
        if (e && IsOutputEvent(*e)) s.outputs.push_back({std::move(*e), s.parse.lineNo});
    }
    if (!s.error.empty()) {
        error = s.error;
        return false;
    }
    s.hasQuit = s.parse.seenQuit;
    if (::lseek(s.fd, 0, SEEK_SET) != 0) {
        error = s.name + ": cannot read the event file again: " + Reason(errno);
        return false;
    }
    s.begin = s.end = 0;
    s.parse = EventParse{};
    s.parse.fileName = s.name;
    return true;
}

// A FIFO is opened without waiting for its writer: the reads wait for one in poll,
// where a stop can end the wait.
int OpenChecked(const std::string& name, bool& live, std::string& error) {
    struct stat st;
    std::string reason;
    int fd = OpenForReading(name, O_RDONLY | O_NONBLOCK, st, reason);
    if (fd < 0) {
        error = name + ": cannot read the event file: " + reason;
        return -1;
    }
    live = S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !live) {
        ::close(fd);
        error = name + (S_ISDIR(st.st_mode) ? ": is a folder, not an event file"
                                            : ": is not a regular file or a FIFO, so not an event file");
        return -1;
    }
    return fd;
}

}  // namespace

int OpenForReading(const std::string& name, int fifoFlags, struct stat& st, std::string& reason) {
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        fd = -1;
    }
    if (fd >= 0 && S_ISFIFO(st.st_mode)) {
        ::close(fd);
        fd = ::open(name.c_str(), fifoFlags | O_CLOEXEC);
    }
    if (fd < 0) reason = Reason(errno);
    return fd;
}

bool OpenEventStream(const std::string& name, EventStream& stream, std::string& error, const EventStreamHooks& hooks) {
    CloseEventStream(stream);
    stream = EventStream{};
    stream.name = name;
    stream.parse.fileName = name;
    stream.hooks = hooks;
    if (name == kStandardInputName) {
        stream.fd = STDIN_FILENO;
        stream.live = true;
    } else {
        stream.fd = OpenChecked(name, stream.live, error);
        if (stream.fd < 0) return false;
        stream.ownFd = true;
    }
    stream.buffer.resize(kReadChunk);
    stream.line.reserve(kLineKept);
    if (!stream.live && !CheckWholeFile(stream, error)) {
        CloseEventStream(stream);
        return false;
    }
    ReadNext(stream);
    if (!stream.error.empty()) {
        error = stream.error;
        CloseEventStream(stream);
        return false;
    }
    return true;
}

const Event* PeekEvent(EventStream& stream) {
    if (stream.fd < 0) return nullptr;
    ReadNext(stream);
    return stream.next ? &*stream.next : nullptr;
}

void TakeEvent(EventStream& stream) { stream.next.reset(); }

void CloseEventStream(EventStream& stream) {
    if (stream.ownFd && stream.fd >= 0) ::close(stream.fd);
    stream.fd = -1;
    stream.ownFd = false;
}

}  // namespace front
