// The window front end: the shell in a desktop window, at its intended look and pace.
#pragma once
#include <string>

#include "front/common/outputs.h"
#include "front/window/fit.h"

namespace front {

constexpr int kNoDisplayExitCode = 2;
constexpr int kEndingPauseMs = 500;   // the blank text screen stays up this long after SHUTDOWN

// The screenshot, dump and GIF it is asked for are written at the end of the run.
struct WindowOptions : RequestedOutputs {
    int scale = 0;               // 0: the largest whole number that fits the display
    bool fullscreen = false;
    Fit fit = Fit::Integer;
    std::string record;          // event file of the run's input
    std::string commands;        // command lines read while the shell runs: a file, a FIFO or "-"
};

// Runs the shell from a fresh machine in a window until SHUTDOWN, the window's closing
// or SIGINT/SIGTERM. Returns the exit code: 0, or 2 without a display or another
// failure to start, after one line on standard error.
int RunWindow(const WindowOptions& options);

}  // namespace front
