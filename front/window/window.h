// The window front end: the shell in a desktop window, at its intended look and pace.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "front/host/outputs.h"
#include "front/core/state_file.h"
#include "front/host/start_script.h"
#include "front/window/fit.h"

namespace front {

constexpr int kNoDisplayExitCode = 2;
constexpr int kEndingPauseMs = 500;   // the blank text screen stays up this long after SHUTDOWN

// The screenshot, dump and GIF it is asked for are written at the end of the run. Scale,
// fit and full screen not given are as the last run left them (settings.h).
struct WindowOptions : RequestedOutputs {
    int scale = 0;               // 0: not given
    std::optional<bool> fullscreen;
    std::optional<Fit> fit;
    std::string record;          // event file of the run's input
    std::string commands;        // command lines read while the shell runs: a file, a FIFO or "-"
    StartPlace start;            // the start script or folder named on the command line
    std::shared_ptr<SavedState> resume;   // a state named on the command line, to go on from
};

// Runs the shell from a fresh machine in a window until SHUTDOWN, the window's closing
// or SIGINT/SIGTERM; a script dropped on the window starts it afresh with that script.
// Returns the exit code: 0, or 2 without a display or another failure to start, after
// one line on standard error.
int RunWindow(const WindowOptions& options);

// The window's own keys, one line each ("  Alt+Enter  switch full screen on and off"),
// for --help and F1.
std::string HostKeyList();

}  // namespace front
