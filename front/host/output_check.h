// The outputs a run is asked for, checked before the run starts, so a long run never ends in a lost file.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "front/core/event_stream.h"
#include "front/host/outputs.h"
#include "front/host/run_inputs.h"

namespace front {

// One file the run will write: an option's or an event's.
struct NamedOutput {
    std::string label;     // "--dump", or "screenshot event at FILE:LINE"
    std::string path;
    int64_t timeMs = -1;   // an event's time; -1 for an option's output at the run's end
};

// The screenshot and dump events of an event file, in order, as the stream's checking pass
// found them. A stream that is not read ahead (a pipe, standard input) lists nothing.
std::vector<NamedOutput> ListEventOutputs(const EventStream& events);
// One screenshot or dump event of the stream, at its line.
NamedOutput EventOutputNamed(const EventStream& events, const Event& e, int lineNo);

// The run's outputs in the order they are checked: the options', then the events'.
std::vector<NamedOutput> RequestedOutputList(const RequestedOutputs& outputs, const std::string& recordFile,
                                             const std::vector<NamedOutput>& eventOutputs);

// What each output is checked against: the files the run reads, known by device and
// inode however they are named, and the outputs accepted so far.
struct OutputCheck {
    struct Input {
        std::string label;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::vector<Input> inputs;                    // those that exist
    std::map<std::string, std::string> accepted;  // each accepted output's file, as a key, and its label
};

// Starts a check with the run's inputs and no outputs yet.
void StartOutputCheck(OutputCheck& check, const std::vector<NamedInput>& inputs);

// Why this output cannot be written, or "" when it can (it is then accepted): a file
// another output already writes or the run reads, a name that is a folder or a device,
// a folder that is missing or not writable (found by creating and removing a temporary
// there), a file of another user in a sticky folder (which the rename could not replace),
// standard output closed. "-" is standard output, which one output may take.
std::string CheckOutput(OutputCheck& check, const NamedOutput& output);
// The first reason among the outputs, in order; "" when all can be written.
std::string CheckOutputs(OutputCheck& check, const std::vector<NamedOutput>& outputs);

// The message for event outputs the run never reached (they come after its end), or ""
// when there are none. taken is how many of them the run wrote or tried to.
std::string MissedEventOutputs(const std::vector<NamedOutput>& eventOutputs, size_t taken, int64_t endMs);

}  // namespace front
