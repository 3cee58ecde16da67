// An event file read as the run goes, a line at a time, in memory that does not grow with the file.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "front/core/events.h"

namespace front {

// The name that reads the event file from standard input.
constexpr const char* kStandardInputName = "-";

// A screenshot or dump event, as the checking pass of a regular file found it.
struct EventOutput {
    Event event;
    int lineNo = 0;
};

// What the caller gives a stream that is read as it comes (a FIFO, standard input).
struct EventStreamHooks {
    // A descriptor that becomes readable when the run is to stop (StopSignalDescriptor):
    // a wait for the next line ends there. -1: a wait ends only with input or the end.
    int stopFd = -1;
    // Checks a screenshot or dump event as it is read: "" when it may be written, or the
    // message why not, which ends the stream as a bad line does.
    std::function<std::string(const Event& e, int lineNo)> checkOutput;
};

struct EventStream {
    std::string name;
    int fd = -1;
    bool ownFd = false;              // opened here (not standard input), so closed here
    bool live = false;               // a FIFO or standard input: read once, as it comes
    bool hasQuit = false;            // a regular file: a quit event was found in the first pass
    std::vector<EventOutput> outputs;  // a regular file: its screenshot and dump events, in order
    EventParse parse;
    std::optional<Event> next;       // the next event, once read
    bool atEnd = false;              // every line has been read
    bool stopped = false;            // the stop came while the stream waited for input
    std::string error;               // the first bad line or read failure; reading stops there
    std::string line;                // the line being read, at most kMaxEventLine + 2 characters
    std::vector<char> buffer;        // bytes read and not yet taken: from begin to end
    size_t begin = 0, end = 0;
    EventStreamHooks hooks;
};

// Opens name for reading without waiting for a FIFO's writer, and says what it is in st.
// A FIFO is then opened again with fifoFlags (O_CLOEXEC added): O_RDONLY | O_NONBLOCK
// for reads that wait (in poll) for its first writer and end with its last, O_RDWR |
// O_NONBLOCK for reads that never wait and never meet an end. The descriptor, or -1 with the system's reason.
int OpenForReading(const std::string& name, int fifoFlags, struct stat& st, std::string& reason);

// Opens an event file: a regular file, a FIFO or "-" for standard input. A regular file
// is read through once first, so that a bad line is reported before the run starts and
// its quit event is known; a FIFO or standard input is read only as the run goes, and
// waits for its writer (or for the stop, hooks.stopFd: the stream then reads as stopped,
// and its run ends as any stopped run does). A folder or a device is refused. Reads up
// to the first event, so the clock line is known (stream.parse.clockSeconds). False
// with a message naming the file when it cannot be used.
bool OpenEventStream(const std::string& name, EventStream& stream, std::string& error,
                     const EventStreamHooks& hooks = {});

// The next event not yet taken; nullptr at the end, after a bad line (stream.error) or
// once stopped.
const Event* PeekEvent(EventStream& stream);
// Takes the event PeekEvent returned.
void TakeEvent(EventStream& stream);

void CloseEventStream(EventStream& stream);

}  // namespace front
