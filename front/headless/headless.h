// The headless runner: the shell on a virtual clock, driven by an event script, never waiting.
#pragma once
#include <cstdint>
#include <string>

#include "front/common/events.h"
#include "front/common/outputs.h"
#include "front/common/run.h"

namespace front {

constexpr int64_t kDefaultUntilMs = 10000;

struct HeadlessOptions : RequestedOutputs {
    EventScript script;
    double clockSeconds = kDefaultClockSeconds;
    int64_t untilMs = kDefaultUntilMs;
};

// The limit a run gets when none is given: a script that quits by itself runs to its
// quit event; any other stops at kDefaultUntilMs.
int64_t DefaultUntilMs(const EventScript& script);

struct HeadlessResult {
    bool programEnded = false;       // the shell ended itself (SHUTDOWN)
    bool snapshotsWritten = true;    // every screenshot and dump could be written
    size_t outputEventsTaken = 0;    // screenshot and dump events the run reached
};

// Runs the shell in this process from a fresh machine and shell state, in the current
// directory, until a quit event, the program's end, the time limit or a stop signal
// (when CatchStopSignals was called).
HeadlessResult RunHeadless(const HeadlessOptions& options);

}  // namespace front
