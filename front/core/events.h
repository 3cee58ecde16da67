// The event format of every front end: timed mouse, key, snapshot and quit events, parsed and applied.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace front {

struct Event {
    enum class Kind { Mouse, Key, Screenshot, Dump, Quit, Command, SaveState };
    int64_t timeMs = 0;
    Kind kind = Kind::Quit;
    int x = 0, y = 0, buttons = 0;   // Mouse: signed 16-bit position before clamping, mask 0..7
    char key = 0;                    // Key: its character, or the first of its two codes
    std::string file;                // Screenshot, Dump, SaveState
    char keySecond = 0;              // Key: the second code of a key without a character
    int keyLength = 1;               // Key: 1 or 2 codes
    std::string command;             // Command: the command line, as written
};

// The latest time an event may have.
constexpr int64_t kLatestEventMs = int64_t{1} << 40;
// The longest line an event file may hold: far above any event, so that a file without
// line ends cannot fill the memory.
constexpr size_t kMaxEventLine = 65536;

// What parsing has learnt so far, line by line: the line number, the last event's
// time and the clock line.
struct EventParse {
    std::string fileName;
    int lineNo = 0;
    int64_t lastTime = 0;
    bool seenEvent = false;
    bool seenQuit = false;
    std::optional<double> clockSeconds;
};

// Parses one line (without its line end) as the line after those already parsed.
// Returns false with one message naming the file, the line and what is wrong; true
// otherwise, with the event in `event` when the line holds one (not a blank line, a
// comment or the clock line).
bool ParseEventLine(std::string_view line, EventParse& parse, std::optional<Event>& event, std::string& error);

struct EventScript {
    std::vector<Event> events;
    std::optional<double> clockSeconds;   // from a leading "clock HH:MM:SS.hh" line
};

// Parses a whole event file held in memory. On a bad line returns false with one message naming the
// file, the line and what is wrong.
bool ParseEvents(std::string_view text, const std::string& fileName, EventScript& out, std::string& error);

// "HH:MM:SS" or "HH:MM:SS.hh" as seconds since midnight; nullopt when malformed.
std::optional<double> ParseClock(std::string_view text);

// Formats seconds since midnight as "HH:MM:SS.hh".
std::string FormatClock(double seconds);

// An event is due at the first service call whose machine time has reached its time.
inline bool EventIsDue(const Event& e, int64_t timeUs) { return e.timeMs * 1000 <= timeUs; }

// Makes a mouse or key event take effect on the machine's hardware, and queues a command
// event's line as the shell's own command queue takes it; other kinds do nothing. False
// when the event had no effect: a command line that was not queued (the queue was full).
bool ApplyInputEvent(const Event& e);

// The time, in whole milliseconds, that an input arriving during the service call at
// timeUs takes, when the call before it was at previousUs (-1 before the first call).
// It is the first time that an event file replays at this very call, or, when this call
// cannot be reached again (an earlier call had the same machine time), at the next one.
int64_t InputTimeMs(int64_t timeUs, int64_t previousUs);

// One event as a line of an event file, without the line end.
std::string FormatEvent(const Event& e);

}  // namespace front
