// Runs the shell under a front end's hook, and feeds a replay's timed events to it, until the machine stops.
#include "front/core/run.h"

#include "shell/shell.h"

namespace front {

namespace {

// The replay that RunReplay's hook serves; a hook is a plain procedure, so it lives here.
struct ReplayTurn {
    const ReplayRun* run = nullptr;
    Replay replay;
};
ReplayTurn current;
RunKeeper runKeeper;

const Event* NextEvent(Replay& replay) {
    if (replay.stream) return PeekEvent(*replay.stream);
    if (replay.events && replay.next < replay.events->size()) return &(*replay.events)[replay.next];
    return nullptr;
}

void TakeReplayTurn() {
    const ReplayRun& run = *current.run;
    if (run.beforeEvents) run.beforeEvents();
    FeedDueEvents(current.replay, run.onOutput);
    if (run.afterEvents) run.afterEvents();
    StopAtLimit(current.replay);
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
