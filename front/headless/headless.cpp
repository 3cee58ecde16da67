// Runs the shell in-process on a virtual clock: events are applied at service calls as their time comes.
#include "front/headless/headless.h"

#include "front/common/gif.h"

namespace front {

int64_t DefaultUntilMs(const EventScript& script) {
    for (const Event& e : script.events)
        if (e.kind == Event::Kind::Quit) return kNoTimeLimitUs / 1000;
    return kDefaultUntilMs;
}

// Nothing here waits: the clock moves only by the machine's work.
HeadlessResult RunHeadless(const HeadlessOptions& options) {
    StartShell(options.clockSeconds);
    bool writesOk = StartOutputs(options);
    ReplayRun run;
    run.events = &options.script.events;
    run.untilMs = options.untilMs;
    run.beforeEvents = CaptureGifFrame;
    run.onOutput = [&writesOk](const Event& e) {
        writesOk &= WriteOutput(e.kind == Event::Kind::Dump ? OutputKind::Dump : OutputKind::Screenshot, e.file);
    };
    RunReplay(run);
    HeadlessResult result;
    result.programEnded = pc::M().ended;
    result.snapshotsWritten = WriteOutputs(options) && writesOk;
    return result;
}

}  // namespace front
