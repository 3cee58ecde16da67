// Runs the shell under a front end's hook, and feeds a replay's timed events to it, until the machine stops.
#include "front/core/run.h"

#include <algorithm>

#include "shell/shell.h"

namespace front {

namespace {

// The replay that RunReplay's hook serves; a hook is a plain procedure, so it lives here.
struct ReplayTurn {
    const ReplayRun* run = nullptr;
    Replay replay;
    // Before this machine time no event is due and the limit is not reached, while the
    // list of events holds eventsSeen of them: the turn then only calls the run's own.
    int64_t quietUntilUs = 0;
    size_t eventsSeen = 0;
};
ReplayTurn current;
RunKeeper runKeeper;

const Event* NextEvent(Replay& replay) {
    if (replay.stream) return PeekEvent(*replay.stream);
    if (replay.events && replay.next < replay.events->size()) return &(*replay.events)[replay.next];
    return nullptr;
}

int64_t LimitUs(const Replay& replay) {
    if (replay.stream && replay.stream->atEnd && !replay.stream->next)
        return std::min(replay.untilUs, replay.untilAtStreamEndUs);
    return replay.untilUs;
}

// The machine time before which nothing of the replay is due: its next event's (a stream
// holds the one it has read until it is due) or its limit. A stream without one has
// ended, failed or stopped, and ends the run at its next look.
int64_t QuietUntilUs(Replay& replay) {
    int64_t until = LimitUs(replay);
    if (replay.stream && !replay.stream->next) return replay.stream->atEnd ? until : 0;
    if (const Event* next = NextEvent(replay)) until = std::min(until, next->timeMs * 1000);
    return until;
}

bool Quiet(const ReplayTurn& t) {
    return pc::M().timeUs < t.quietUntilUs && (!t.replay.events || t.replay.events->size() == t.eventsSeen);
}

void TakeReplayTurn() {
    const ReplayRun& run = *current.run;
    if (run.beforeEvents) run.beforeEvents();
    const bool quiet = Quiet(current);
    if (!quiet) FeedDueEvents(current.replay, run.onOutput);
    if (run.afterEvents) run.afterEvents();
    if (quiet) return;
    StopAtLimit(current.replay);
    current.quietUntilUs = QuietUntilUs(current.replay);
    current.eventsSeen = current.replay.events ? current.replay.events->size() : 0;
}

}  // namespace

void StartShell(double clockSeconds) {
    pc::ResetMachine(clockSeconds);
    ResetShell();
}

void SetRunKeeper(RunKeeper keeper) { runKeeper = keeper; }

void RunShell(pc::ServiceHook hook) {
    const RunKeeper keeper = runKeeper;
    pc::SetServiceHook(keeper.begin ? keeper.begin(hook) : hook);
    try {
        if (keeper.atQuietMoment && keeper.atQuietMoment()) ResumeMain();
        else Main();
    } catch (const pc::MachineStopped&) {
    }
    if (keeper.end) keeper.end();
    pc::SetServiceHook(nullptr);
    pc::CloseInputFileIfOpen();
}

namespace {

// Kept out of FeedDueEvents, which nearly every service call leaves at once.
[[gnu::noinline]] void TakeDueEvents(Replay& replay, const OutputEvent& onOutput, int64_t now) {
    for (const Event* next = NextEvent(replay); next && EventIsDue(*next, now); next = NextEvent(replay)) {
        Event e = *next;   // a stream's next event is read into the same place
        if (replay.stream) TakeEvent(*replay.stream);
        else replay.next++;
        switch (e.kind) {
            case Event::Kind::Mouse:
            case Event::Kind::Key:
            case Event::Kind::Command:
                ApplyInputEvent(e);
                break;
            case Event::Kind::Screenshot:
            case Event::Kind::Dump:
            case Event::Kind::SaveState:
                if (onOutput) onOutput(e);
                break;
            case Event::Kind::Quit:
                throw pc::MachineStopped{};
        }
    }
}

}  // namespace

void FeedDueEvents(Replay& replay, const OutputEvent& onOutput) {
    const int64_t now = pc::M().timeUs;
    const Event* next = NextEvent(replay);
    if (next && EventIsDue(*next, now)) TakeDueEvents(replay, onOutput, now);
    // A bad line ends the run, and so does a stop that came while the stream waited.
    if (replay.stream && (!replay.stream->error.empty() || replay.stream->stopped)) throw pc::MachineStopped{};
}

void StopAtLimit(const Replay& replay) {
    int64_t limit = replay.untilUs;
    if (replay.stream && replay.stream->atEnd && !replay.stream->next && replay.untilAtStreamEndUs < limit)
        limit = replay.untilAtStreamEndUs;
    if (pc::M().timeUs >= limit) throw pc::MachineStopped{};
}

void RunReplay(const ReplayRun& run) {
    current = ReplayTurn{};
    current.run = &run;
    current.replay.events = run.events;
    current.replay.stream = run.stream;
    current.replay.untilUs = run.untilMs * 1000;
    current.replay.untilAtStreamEndUs = run.untilAtStreamEndMs * 1000;
    RunShell(TakeReplayTurn);
    current = ReplayTurn{};
}

}  // namespace front
