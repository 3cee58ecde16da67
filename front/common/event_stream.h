// An event file read as the run goes, a line at a time, in memory that does not grow with the file.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "front/common/events.h"

namespace front {

// The name that reads the event file from standard input.
constexpr const char* kStandardInputName = "-";

// A screenshot or dump event, as the checking pass of a regular file found it.
struct EventOutput {
    Event event;
    int lineNo = 0;
};

struct EventStream {
    std::string name;
    FILE* file = nullptr;
    bool live = false;               // a FIFO or standard input: read once, as it comes
    bool hasQuit = false;            // a regular file: a quit event was found in the first pass
    std::vector<EventOutput> outputs;  // a regular file: its screenshot and dump events, in order
    EventParse parse;
    std::optional<Event> next;       // the next event, once read
    bool atEnd = false;              // every line has been read
    std::string error;               // the first bad line or read failure; reading stops there
    std::string line;                // the line being read, at most kMaxEventLine + 1 characters
};

// Opens name for reading without waiting for a FIFO's writer, and says what it is in st.
// A FIFO is then opened again with fifoFlags (O_CLOEXEC added): O_RDONLY for reads that
// wait for its writer, O_RDWR | O_NONBLOCK for reads that never wait and never meet an
// end. The descriptor, or -1 with the system's reason.
int OpenForReading(const std::string& name, int fifoFlags, struct stat& st, std::string& reason);

// Opens an event file: a regular file, a FIFO or "-" for standard input. A regular file
// is read through once first, so that a bad line is reported before the run starts and
// its quit event is known; a FIFO or standard input is read only as the run goes, and
// waits for its writer. A folder or a device is refused. Reads up to the first event,
// so the clock line is known (stream.parse.clockSeconds). False with a message naming
// the file when it cannot be used.
bool OpenEventStream(const std::string& name, EventStream& stream, std::string& error);

// The next event not yet taken; nullptr at the end or after a bad line (stream.error).
const Event* PeekEvent(EventStream& stream);
// Takes the event PeekEvent returned.
void TakeEvent(EventStream& stream);

void CloseEventStream(EventStream& stream);

}  // namespace front
