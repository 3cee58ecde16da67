// Command-line options of the tivora executable, shared by its front ends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace front {

constexpr const char* kVersion = TIVORA_VERSION;  // from project(VERSION) in CMakeLists.txt

struct Options {
    bool headless = false;
    std::string eventsFile;
    std::optional<double> clockSeconds;
    std::optional<int64_t> untilMs;
    std::string screenshot, dump;
    std::string gif;               // the run as an animated GIF
    bool gifPointer = false;
    // The window
    int scale = 0;                 // 0: the largest whole number that fits the display
    bool fullscreen = false;
    std::string fit;               // "integer" or "sharp"; empty: integer
    std::string recordFile;
    std::string commandsFile;      // command lines read while the shell runs: a file, a FIFO or "-"
};

}  // namespace front
