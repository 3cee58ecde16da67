// Command-line options of the tivora executable, shared by its front ends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "front/host/outputs.h"

namespace front {

constexpr const char* kVersion = TIVORA_VERSION;  // from project(VERSION) in CMakeLists.txt
constexpr int kMaxScale = 16;                      // --scale and the remembered scale: 1 to this

// The outputs (screenshot, dump, GIF) are the same for every front end.
struct Options : RequestedOutputs {
    bool headless = false;
    std::string eventsFile;
    std::optional<double> clockSeconds;
    std::optional<int64_t> untilMs;
    // The window
    int scale = 0;                 // 0: the largest whole number that fits the display
    bool fullscreen = false;
    bool windowed = false;         // neither: full screen as the window last was
    std::string fit;               // "integer" or "sharp"; empty: integer
    std::string recordFile;
    std::string commandsFile;      // command lines read while the shell runs: a file, a FIFO or "-"
    std::string start;             // the start script or the folder to start in; "": the current folder
    std::string loadState;         // a saved state to go on from instead of powering on
};

}  // namespace front
