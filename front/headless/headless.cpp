// Runs the shell in-process on a virtual clock: events are applied at service calls as their time comes.
#include "front/headless/headless.h"

#include <algorithm>

#include "front/host/gif.h"
#include "front/core/state_keeper.h"
#include "front/host/stop_signal.h"

namespace front {

int64_t DefaultUntilMs(const EventScript& script) {
    for (const Event& e : script.events)
        if (e.kind == Event::Kind::Quit) return kNoTimeLimitUs / 1000;
    return kDefaultUntilMs;
}

int64_t DefaultUntilMs(const EventStream& stream) {
    return stream.live || stream.hasQuit ? kNoTimeLimitUs / 1000 : kDefaultUntilMs;
}

int64_t DefaultUntilAtStreamEndMs(const EventStream& stream) {
    return stream.live ? kDefaultUntilMs : kNoTimeLimitUs / 1000;
}

// Nothing here waits: the clock moves only by the machine's work.
HeadlessResult RunHeadless(const HeadlessOptions& options) {
    if (options.resume) {
        ResumeState(std::make_unique<SavedState>(*options.resume));
    } else {
        StartShell(options.clockSeconds);
        StopKeepingStates();   // nothing of an earlier run in this process
        if (options.keepStates || !options.saveState.empty()) KeepStates();
    }
    // A resumed run's outputs begin at its moment, its first turn, once the replay is over:
    // its GIF's first frame is the moment's picture.
    bool started = !options.resume;
    bool writesOk = started ? StartOutputs(options) : true;
    ReplayRun run;
    run.events = &options.script.events;
    run.stream = options.stream;
    run.untilMs = options.untilMs;
    run.untilAtStreamEndMs = options.untilAtStreamEndMs;
    // SIGINT and SIGTERM end the run at its next turn, which still writes the outputs.
    run.beforeEvents = [&started, &writesOk, &options] {
        if (!started) {
            started = true;
            writesOk = StartOutputs(options);
        }
        if (StopSignalled()) throw pc::MachineStopped{};
        CaptureGifFrame();
    };
    HeadlessResult result;
    run.onOutput = [&writesOk, &result](const Event& e) {
        OutputKind kind = e.kind == Event::Kind::Dump        ? OutputKind::Dump
                          : e.kind == Event::Kind::SaveState ? OutputKind::State
                                                             : OutputKind::Screenshot;
        const char* const names[] = {"screenshot", "dump", "save-state"};
        std::string label = std::string(names[static_cast<int>(kind)]) + " event at " + std::to_string(e.timeMs) + " ms";
        writesOk &= WriteOutput(kind, e.file, label, e.timeMs);
        result.outputEventsTaken++;
    };
    RunReplay(run);
    if (options.resume && (ReplayFailed() || !started)) {
        AbandonGif();
        result.resumeFailed = true;
        StopKeepingStates();
        return result;
    }
    result.programEnded = pc::M().ended;
    if (options.stream) result.eventError = options.stream->error;
    result.snapshotsWritten = WriteOutputs(options) && writesOk;
    // The end's state goes on from where the run stopped: its limit, or the time it quit at.
    if (!options.saveState.empty())
        result.snapshotsWritten &= WriteOutput(OutputKind::State, options.saveState, "--save-state",
                                               std::min(options.untilMs, pc::M().timeUs / 1000));
    return result;
}

}  // namespace front
