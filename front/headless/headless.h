// The headless runner: the shell on a virtual clock, driven by an event script, never waiting.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "front/core/events.h"
#include "front/host/outputs.h"
#include "front/core/run.h"
#include "front/core/state_file.h"

namespace front {

constexpr int64_t kDefaultUntilMs = 10000;

struct HeadlessOptions : RequestedOutputs {
    EventScript script;
    EventStream* stream = nullptr;   // when set, the events come from it instead of script
    double clockSeconds = kDefaultClockSeconds;
    int64_t untilMs = kDefaultUntilMs;
    int64_t untilAtStreamEndMs = kNoTimeLimitUs / 1000;   // see DefaultUntilAtStreamEndMs
    std::shared_ptr<SavedState> resume;   // when set, the run goes on from it instead of powering on
    bool keepStates = false;              // save-state events may come (a stream not read ahead, or found in it)
};

// The limit a run gets when none is given: a script that quits by itself runs to its
// quit event; any other stops at kDefaultUntilMs.
int64_t DefaultUntilMs(const EventScript& script);
// The same for an opened event file; a FIFO's or standard input's quit event cannot be
// known before it comes, so such a run has no limit while the stream lasts and stops
// at kDefaultUntilMs (or at once, when past it) once it has ended without a quit.
int64_t DefaultUntilMs(const EventStream& stream);
int64_t DefaultUntilAtStreamEndMs(const EventStream& stream);

struct HeadlessResult {
    bool programEnded = false;       // the shell ended itself (SHUTDOWN)
    bool snapshotsWritten = true;    // every screenshot and dump could be written
    std::string eventError;          // a bad line or read failure met in the event stream
    bool resumeFailed = false;       // the state did not lead back to its moment; nothing was written
    size_t outputEventsTaken = 0;    // screenshot, dump and save-state events the run reached
};

// Runs the shell in this process from a fresh machine and shell state (or from a state
// it resumes), in the current directory, until a quit event, the program's end, the time limit or a stop signal
// (when CatchStopSignals was called).
HeadlessResult RunHeadless(const HeadlessOptions& options);

}  // namespace front
