// The headless runner: the shell on a virtual clock, driven by an event script, never waiting.
#pragma once
#include <cstdint>
#include <string>

#include "front/core/events.h"
#include "front/host/outputs.h"
#include "front/core/run.h"

namespace front {

constexpr int64_t kDefaultUntilMs = 10000;

struct HeadlessOptions : RequestedOutputs {
    EventScript script;
    EventStream* stream = nullptr;   // when set, the events come from it instead of script
    double clockSeconds = kDefaultClockSeconds;
    int64_t untilMs = kDefaultUntilMs;
    int64_t untilAtStreamEndMs = kNoTimeLimitUs / 1000;   // see DefaultUntilAtStreamEndMs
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
    size_t outputEventsTaken = 0;    // screenshot and dump events the run reached
};

// Runs the shell in this process from a fresh machine and shell state, in the current
// directory, until a quit event, the program's end, the time limit or a stop signal
// (when CatchStopSignals was called).
HeadlessResult RunHeadless(const HeadlessOptions& options);

}  // namespace front
