// Runs the shell under a front end's hook, and feeds a replay's timed events to it, until the machine stops.
#include "front/common/run.h"

#include "shell/shell.h"

namespace front {

namespace {

// The replay that RunReplay's hook serves; a hook is a plain procedure, so it lives here.
struct ReplayTurn {
    const ReplayRun* run = nullptr;
    Replay replay;
};
ReplayTurn current;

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

void RunShell(pc::ServiceHook hook) {
    pc::SetServiceHook(hook);
    try {
        Main();
    } catch (const pc::MachineStopped&) {
    }
    pc::SetServiceHook(nullptr);
    pc::CloseInputFileIfOpen();
}

void FeedDueEvents(Replay& replay, const OutputEvent& onOutput) {
    if (!replay.events) return;
    const std::vector<Event>& events = *replay.events;
    const int64_t now = pc::M().timeUs;
    while (replay.next < events.size() && EventIsDue(events[replay.next], now)) {
        const Event& e = events[replay.next++];
        switch (e.kind) {
            case Event::Kind::Mouse:
            case Event::Kind::Key:
                ApplyInputEvent(e);
                break;
            case Event::Kind::Screenshot:
            case Event::Kind::Dump:
                if (onOutput) onOutput(e);
                break;
            case Event::Kind::Quit:
                throw pc::MachineStopped{};
        }
    }
}

void StopAtLimit(const Replay& replay) {
    if (pc::M().timeUs >= replay.untilUs) throw pc::MachineStopped{};
}

void RunReplay(const ReplayRun& run) {
    current = ReplayTurn{};
    current.run = &run;
    current.replay.events = run.events;
    current.replay.untilUs = run.untilMs * 1000;
    RunShell(TakeReplayTurn);
    current = ReplayTurn{};
}

}  // namespace front
