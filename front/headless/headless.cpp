// Runs the shell in-process on a virtual clock: events are applied at service calls as their time comes.
#include "front/headless/headless.h"

#include <limits>

#include "front/common/gif.h"
#include "front/common/run.h"
#include "front/common/snapshot.h"
#include "pc/machine.h"
#include "shell/shell.h"

namespace front {

namespace {

struct Run {
    const HeadlessOptions* options = nullptr;
    size_t next = 0;
    bool writesOk = true;
};
Run run;

// The front end's turn: every event whose time has come takes effect, then the time
// limit is checked. Nothing here waits: the clock moves only by the machine's work.
void HeadlessTurn() {
    pc::Machine& m = pc::M();
    CaptureGifFrame();
    const auto& events = run.options->script.events;
    while (run.next < events.size() && EventIsDue(events[run.next], m.timeUs)) {
        const Event& e = events[run.next++];
        switch (e.kind) {
            case Event::Kind::Mouse:
            case Event::Kind::Key:
                ApplyInputEvent(e);
                break;
            case Event::Kind::Screenshot:
                run.writesOk &= WriteScreenshot(e.file);
                break;
            case Event::Kind::Dump:
                run.writesOk &= WriteDump(e.file);
                break;
            case Event::Kind::Quit:
                throw pc::MachineStopped{};
        }
    }
    if (m.timeUs >= run.options->untilMs * 1000) throw pc::MachineStopped{};
}

}  // namespace

int64_t DefaultUntilMs(const EventScript& script) {
    for (const Event& e : script.events)
        if (e.kind == Event::Kind::Quit) return std::numeric_limits<int64_t>::max() / 1000;
    return kDefaultUntilMs;
}

HeadlessResult RunHeadless(const HeadlessOptions& options) {
    run = Run{};
    run.options = &options;
    pc::ResetMachine(options.clockSeconds);
    ResetShell();
    if (!options.gif.empty()) run.writesOk &= StartGif(options.gif, options.gifPointer);
    RunShell(HeadlessTurn);
    HeadlessResult result;
    result.programEnded = pc::M().ended;
    if (!options.screenshot.empty()) run.writesOk &= WriteScreenshot(options.screenshot);
    if (!options.dump.empty()) run.writesOk &= WriteDump(options.dump);
    if (GifRecording()) run.writesOk &= FinishGif();
    result.snapshotsWritten = run.writesOk;
    return result;
}

}  // namespace front
