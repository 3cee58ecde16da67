// Reads event files line by line, with a first checking pass for regular files.
#include "front/common/event_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace front {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Reads one line without its line end; false at the end of the file. A line longer than
// kMaxEventLine is kept only that far (and one character more, so the parser refuses it).
bool ReadLine(EventStream& s) {
    s.line.clear();
    int c = std::getc(s.file);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(s.file))
        if (s.line.size() <= kMaxEventLine) s.line.push_back(static_cast<char>(c));
    return true;
}

bool ReadFailed(EventStream& s) {
    if (!std::ferror(s.file)) return false;
    s.error = s.name + ": cannot read the event file: " + Reason(errno);
    return true;
}

// Reads lines until the next event, the end or a bad line.
void ReadNext(EventStream& s) {
    while (!s.next && !s.atEnd && s.error.empty()) {
        if (!ReadLine(s)) {
            if (!ReadFailed(s)) s.atEnd = true;
            return;
        }
        if (!ParseEventLine(s.line, s.parse, s.next, s.error)) s.next.reset();
    }
}

// The whole file once, in memory that grows only with its output events: a bad line stops
// the run before it starts, and every file the run will write is known.
bool CheckWholeFile(EventStream& s, std::string& error) {
    for (;;) {
        if (!ReadLine(s)) break;
        std::optional<Event> e;
        if (!ParseEventLine(s.line, s.parse, e, error)) return false;
        if (e && (e->kind == Event::Kind::Screenshot || e->kind == Event::Kind::Dump))
            s.outputs.push_back({std::move(*e), s.parse.lineNo});
    }
    if (ReadFailed(s)) {
        error = s.error;
        return false;
    }
    s.hasQuit = s.parse.seenQuit;
    std::rewind(s.file);
    s.parse = EventParse{};
    s.parse.fileName = s.name;
    return true;
}

// A FIFO is opened again without O_NONBLOCK, so that reading waits for its writer
// rather than finding an end before anyone has written.
FILE* OpenChecked(const std::string& name, bool& live, std::string& error) {
    struct stat st;
    std::string reason;
    int fd = OpenForReading(name, O_RDONLY, st, reason);
    if (fd < 0) {
        error = name + ": cannot read the event file: " + reason;
        return nullptr;
    }
    live = S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !live) {
        ::close(fd);
        error = name + (S_ISDIR(st.st_mode) ? ": is a folder, not an event file"
                                            : ": is not a regular file or a FIFO, so not an event file");
        return nullptr;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = name + ": cannot read the event file: " + Reason(errno);
        ::close(fd);
    }
    return f;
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

bool OpenEventStream(const std::string& name, EventStream& stream, std::string& error) {
    CloseEventStream(stream);
    stream = EventStream{};
    stream.name = name;
    stream.parse.fileName = name;
    if (name == kStandardInputName) {
        stream.file = stdin;
        stream.live = true;
    } else {
        stream.file = OpenChecked(name, stream.live, error);
        if (!stream.file) return false;
    }
    stream.line.reserve(kMaxEventLine + 1);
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
    if (!stream.file) return nullptr;
    ReadNext(stream);
    return stream.next ? &*stream.next : nullptr;
}

void TakeEvent(EventStream& stream) { stream.next.reset(); }

void CloseEventStream(EventStream& stream) {
    if (stream.file && stream.file != stdin) std::fclose(stream.file);
    stream.file = nullptr;
}

}  // namespace front
