// The event format of every front end: timed mouse, key, snapshot and quit events, parsed and applied.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace front {

struct Event {
    enum class Kind { Mouse, Key, Screenshot, Dump, Quit };
    int64_t timeMs = 0;
    Kind kind = Kind::Quit;
    int x = 0, y = 0, buttons = 0;   // Mouse: signed 16-bit position before clamping, mask 0..7
    char key = 0;                    // Key: one printable character
    std::string file;                // Screenshot, Dump
};

struct EventScript {
    std::vector<Event> events;
    std::optional<double> clockSeconds;   // from a leading "clock HH:MM:SS.hh" line
};

// Parses a whole event file. On a bad line returns false with one message naming the
// file, the line and what is wrong.
bool ParseEvents(std::string_view text, const std::string& fileName, EventScript& out, std::string& error);

// "HH:MM:SS" or "HH:MM:SS.hh" as seconds since midnight; nullopt when malformed.
std::optional<double> ParseClock(std::string_view text);

// Formats seconds since midnight as "HH:MM:SS.hh".
std::string FormatClock(double seconds);

// An event is due at the first service call whose machine time has reached its time.
inline bool EventIsDue(const Event& e, int64_t timeUs) { return e.timeMs * 1000 <= timeUs; }

// Makes a mouse or key event take effect on the machine's hardware; other kinds do nothing.
void ApplyInputEvent(const Event& e);

// The time, in whole milliseconds, that an input arriving during the service call at
// timeUs takes, when the call before it was at previousUs (-1 before the first call).
// It is the first time that an event file replays at this very call, or, when this call
// cannot be reached again (an earlier call had the same machine time), at the next one.
int64_t InputTimeMs(int64_t timeUs, int64_t previousUs);

// One event as a line of an event file, without the line end.
std::string FormatEvent(const Event& e);

}  // namespace front
