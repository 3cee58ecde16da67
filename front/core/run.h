// Running the shell under a front end: a fresh start, the hook, timed events, the time limit, the stop.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "front/core/event_stream.h"
#include "front/core/events.h"
#include "pc/machine.h"

namespace front {

constexpr int64_t kNoTimeLimitUs = std::numeric_limits<int64_t>::max();
constexpr double kDefaultClockSeconds = 12 * 3600.0;   // noon, unless a run says otherwise

// A fresh machine, its clock starting at clockSeconds past midnight, and a fresh shell.
void StartShell(double clockSeconds);

// Runs the shell's Main with the front end's hook taking its turn at every service call,
// until the machine stops (the program's end, or the front end ending the run); then
// removes the hook and closes an input channel the run left open. The caller has
// started the shell first (StartShell).
void RunShell(pc::ServiceHook hook);

// What keeps a run resumable (state_keeper.h) when states are kept: the turn it wraps
// around the front end's, whether the run goes on from a quiet moment (no start-up),
// and the end. Empty by default: the run is the front end's alone.
struct RunKeeper {
    pc::ServiceHook (*begin)(pc::ServiceHook frontTurn) = nullptr;
    bool (*atQuietMoment)() = nullptr;
    void (*end)() = nullptr;
};
void SetRunKeeper(RunKeeper keeper);

// Installs a service hook for as long as it lives, for code that calls the shell's
// procedures directly; the hook is removed again however the scope is left.
class [[nodiscard]] ScopedServiceHook {
public:
    explicit ScopedServiceHook(pc::ServiceHook hook) { pc::SetServiceHook(hook); }
    ~ScopedServiceHook() { pc::SetServiceHook(nullptr); }
    ScopedServiceHook(const ScopedServiceHook&) = delete;
    ScopedServiceHook& operator=(const ScopedServiceHook&) = delete;
};

// Timed events on their way into a run: each takes effect at the first service call
// whose machine time has reached it, and the run stops at its time limit.
// The events come from a list in memory or, when stream is set, from an event file read
// as the run goes; a bad line found there stops the run (stream->error says why).
struct Replay {
    const std::vector<Event>* events = nullptr;   // the caller's; it may grow at its end between calls
    size_t next = 0;                              // the first event not yet taken
    EventStream* stream = nullptr;                // the caller's; instead of events
    int64_t untilUs = kNoTimeLimitUs;             // the run stops at the first call at or past it
    // A stream whose end is known only when it comes: once it has ended without a quit
    // event, the run stops at this time too.
    int64_t untilAtStreamEndUs = kNoTimeLimitUs;
};

// What a front end does with a screenshot or dump event; nothing when empty.
using OutputEvent = std::function<void(const Event&)>;

// Takes every event due at the machine's time now, in order: mouse and key events reach
// the hardware, command events join the command queue, screenshot and dump events go to
// onOutput, a quit event stops the machine.
void FeedDueEvents(Replay& replay, const OutputEvent& onOutput);

// Stops the machine once its time has reached the replay's limit.
void StopAtLimit(const Replay& replay);

// A whole run on timed events, as the headless runner makes it: until a quit event, the
// program's end or untilMs. At every service call: beforeEvents, then the due events,
// then afterEvents, then the limit. The caller has started the shell first (StartShell).
struct ReplayRun {
    const std::vector<Event>* events = nullptr;   // as in Replay
    EventStream* stream = nullptr;                // as in Replay
    int64_t untilMs = kNoTimeLimitUs / 1000;
    int64_t untilAtStreamEndMs = kNoTimeLimitUs / 1000;
    std::function<void()> beforeEvents;
    OutputEvent onOutput;
    std::function<void()> afterEvents;
};
void RunReplay(const ReplayRun& run);

}  // namespace front
