// The outputs a run is asked for, checked before the run starts, so a long run never ends in a lost file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "front/common/event_stream.h"
#include "front/common/outputs.h"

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

// The run's outputs in the order they are checked: the options', then the events'.
std::vector<NamedOutput> RequestedOutputList(const RequestedOutputs& outputs, const std::string& recordFile,
                                             const std::vector<NamedOutput>& eventOutputs);

// The first reason the outputs cannot all be written, or "" when they can: a file named
// twice, a name that is a folder or a device, a folder that is missing or not writable
// (found by creating and removing a temporary there).
std::string CheckOutputs(const std::vector<NamedOutput>& outputs);

// The message for event outputs the run never reached (they come after its end), or ""
// when there are none. taken is how many of them the run wrote or tried to.
std::string MissedEventOutputs(const std::vector<NamedOutput>& eventOutputs, size_t taken, int64_t endMs);

}  // namespace front
