// The files a run is asked to leave behind: screenshots, dumps and a GIF, all written in one place.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace front {

// The exit code of a run that could not write a screenshot, dump, GIF or recording it was asked for.
constexpr int kOutputFailedExitCode = 1;

// The outputs named on the command line; an empty name asks for nothing.
struct RequestedOutputs {
    std::string screenshot, dump;   // written at the end of the run when named
    std::string gif;                // the whole run as an animated GIF, when named
    bool gifPointer = false;        // draw the mouse pointer into the GIF's frames
    std::string saveState;          // the run's state at its end, to resume (state_keeper.h)
    std::string trace;              // the shell's events as JSON Lines, when named
};

// Every file is written whole or not at all (front/host/output_file.h): a failure
// leaves what the target held before. Each failure's message, naming the option or
// event, the file and the system's reason, is kept for TakeOutputFailures.

// Starts the GIF and the trace when they are asked for; false when a file cannot be written.
bool StartOutputs(const RequestedOutputs& outputs);

// At the run's end: finishes the GIF and the trace and writes the screenshot and the dump that are
// asked for. False when any of them is missing, a GIF that never started among them.
bool WriteOutputs(const RequestedOutputs& outputs);

// One picture or state written during the run (an event file's screenshot or dump
// event, a key that saves the screen); false when the file cannot be written.
enum class OutputKind { Screenshot, Dump, State };
// label names what asked for it in a failure's message ("--dump", "screenshot event
// at line 4"); empty: the kind's own name.
// A state's moment is momentMs (state_file.h).
bool WriteOutput(OutputKind kind, const std::string& path, const std::string& label = "", int64_t momentMs = 0);

// The messages of the outputs that failed since the last StartOutputs, and forgets them.
std::vector<std::string> TakeOutputFailures();

}  // namespace front
