// The event-file format that drives headless runs: timed mouse, key, snapshot and quit events.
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

}  // namespace front
