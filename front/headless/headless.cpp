// Runs the shell in-process on a virtual clock: events are applied at service calls as their time comes.
#include "front/headless/headless.h"

#include "front/host/gif.h"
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
    StartShell(options.clockSeconds);
    bool writesOk = StartOutputs(options);
    ReplayRun run;
    run.events = &options.script.events;
    run.stream = options.stream;
    run.untilMs = options.untilMs;
    run.untilAtStreamEndMs = options.untilAtStreamEndMs;
    // SIGINT and SIGTERM end the run at its next turn, which still writes the outputs.
    run.beforeEvents = [] {
        if (StopSignalled()) throw pc::MachineStopped{};
        CaptureGifFrame();
    };
    HeadlessResult result;
    run.onOutput = [&writesOk, &result](const Event& e) {
        bool dump = e.kind == Event::Kind::Dump;
        std::string label = std::string(dump ? "dump" : "screenshot") + " event at " + std::to_string(e.timeMs) + " ms";
        writesOk &= WriteOutput(dump ? OutputKind::Dump : OutputKind::Screenshot, e.file, label);
        result.outputEventsTaken++;
    };
    RunReplay(run);
    result.programEnded = pc::M().ended;
    if (options.stream) result.eventError = options.stream->error;
    result.snapshotsWritten = WriteOutputs(options) && writesOk;
    return result;
}

}  // namespace front
