// The inspector's calls: the run's history read, the machine held, stepped, taken to a moment and back to now.
#include "front/web/web_inspect.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "front/core/history.h"
#include "front/core/state_keeper.h"
#include "front/web/web_run.h"
#include "pc/machine.h"

using namespace front::page;

namespace {

enum class StepKind { None, Command, Event, Time };

struct Inspector {
    bool paused = false;
    StepKind step = StepKind::None;
    int64_t stepUntilUs = 0;
    std::string why;   // why the last call was refused
};
Inspector inspector;

bool Refuse(const std::string& why) {
    inspector.why = why;
    return false;
}

bool ShellRuns() { return web.state == RunState::Running && !web.restartPending; }

// The run stops at its next service call and goes on from the state, held still there.
bool GoTo(std::unique_ptr<front::SavedState> state, bool hold) {
    if (!state) return false;
    inspector.paused = hold;
    inspector.step = StepKind::None;
    web.jump = std::move(state);
    web.restartPending = true;
    Wake();
    return true;
}

std::string stateContent, stateHeader;

std::string& Text(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept;
}

}  // namespace

namespace front::page {

InspectTurn InspectorTurn() {
    if (!inspector.paused) return InspectTurn::Run;
    bool done = false;
    switch (inspector.step) {
        case StepKind::None:
            return InspectTurn::Hold;
        case StepKind::Time:
            done = pc::M().timeUs >= inspector.stepUntilUs;
            break;
        case StepKind::Command:
        case StepKind::Event:
            done = front::HistoryEventCame(inspector.step == StepKind::Command);
            break;
    }
    if (!done) return InspectTurn::Step;
    inspector.step = StepKind::None;
    return InspectTurn::Hold;
}

void StopInspecting() { inspector = Inspector{}; }

}  // namespace front::page

extern "C" {

// The events kept, as JSON Lines (the trace's form), from event number from on, valid
// until the next call; numbers go up from the run's first event, and a new generation
// (a history begun anew or cut short) gives numbers again.
EMSCRIPTEN_KEEPALIVE const char* WebHistoryEvents(double from) {
    return Text(front::HistoryEventLines(static_cast<uint64_t>(from))).c_str();
}
EMSCRIPTEN_KEEPALIVE double WebHistoryFirstEvent() { return static_cast<double>(front::HistoryFirstEvent()); }
EMSCRIPTEN_KEEPALIVE double WebHistoryEventEnd() { return static_cast<double>(front::HistoryEventEnd()); }
EMSCRIPTEN_KEEPALIVE double WebHistoryGeneration() { return static_cast<double>(front::HistoryGeneration()); }
// Event n's moment, where choosing it takes the run, in machine milliseconds; -1 when not kept.
EMSCRIPTEN_KEEPALIVE double WebHistoryEventMs(double n) {
    const int64_t us = front::HistoryEventMomentUs(static_cast<uint64_t>(n));
    return us < 0 ? -1 : static_cast<double>(us) / 1000.0;
}
// The machine time the history covers, from its oldest checkpoint to the present.
EMSCRIPTEN_KEEPALIVE double WebHistoryOldestMs() { return static_cast<double>(front::HistoryOldestUs()) / 1000.0; }
EMSCRIPTEN_KEEPALIVE double WebHistoryNewestMs() { return static_cast<double>(front::HistoryNewestUs()) / 1000.0; }
EMSCRIPTEN_KEEPALIVE double WebHistoryBytes() { return static_cast<double>(front::HistoryBytes()); }
EMSCRIPTEN_KEEPALIVE double WebHistoryCheckpoints() { return static_cast<double>(front::HistoryCheckpoints()); }

// Takes the run to the moment of event n (just after it), held still there; 0 when it
// cannot go (WebInspectWhy says why).
EMSCRIPTEN_KEEPALIVE int WebInspectEvent(double n) {
    if (!ShellRuns()) return Refuse("the shell is not running");
    std::string why;
    auto state = front::HistoryStateAtEvent(static_cast<uint64_t>(n), why);
    return state ? GoTo(std::move(state), true) : Refuse(why);
}

// Takes the run to its latest moment kept (a checkpoint, an event's) at or before machine time ms, held still there.
EMSCRIPTEN_KEEPALIVE int WebInspectTime(double ms) {
    if (!ShellRuns()) return Refuse("the shell is not running");
    std::string why;
    auto state = front::HistoryStateAtTime(static_cast<int64_t>(ms * 1000.0), why);
    return state ? GoTo(std::move(state), true) : Refuse(why);
}

EMSCRIPTEN_KEEPALIVE const char* WebInspectWhy() { return inspector.why.c_str(); }

// Holds the machine still where it is (1), or lets it go on (0) at its present.
EMSCRIPTEN_KEEPALIVE int WebInspectHold(int on) {
    if (!ShellRuns()) return Refuse("the shell is not running");
    if (!on && front::AwayFromNow()) return Refuse("the run is in its past: resume from here, or go back to now");
    inspector.paused = on != 0;
    inspector.step = StepKind::None;
    Wake();
    return 1;
}

// While held: runs on to the next command (kind 0), the next event (1), or ms milliseconds
// of machine time on (2), and holds still again there.
EMSCRIPTEN_KEEPALIVE int WebInspectStep(int kind, double ms) {
    if (!ShellRuns()) return Refuse("the shell is not running");
    if (!inspector.paused) return Refuse("the shell is not held still");
    front::HistoryEventCame(false);   // only those from now on count
    inspector.step = kind == 0 ? StepKind::Command : kind == 1 ? StepKind::Event : StepKind::Time;
    inspector.stepUntilUs = pc::M().timeUs + static_cast<int64_t>((ms > 0 ? ms : 0) * 1000.0);
    Wake();
    return 1;
}

// The run goes on from where it is held: what came after the moment it went back to is dropped.
EMSCRIPTEN_KEEPALIVE int WebInspectResumeHere() {
    if (!ShellRuns()) return Refuse("the shell is not running");
    front::ResumeFromHere();
    inspector.paused = false;
    inspector.step = StepKind::None;
    Wake();
    return 1;
}

// The run goes back to where it was when it first went into its past, and on from there.
EMSCRIPTEN_KEEPALIVE int WebInspectBackToNow() {
    if (!ShellRuns()) return Refuse("the shell is not running");
    auto present = front::BackToNow();
    if (!present) return WebInspectHold(0);
    return GoTo(std::move(present), false) ? 1 : 0;
}

// The state of the moment the run stands at (held or not), for the page to pack as a
// .tivstate with its browser's own deflate and CRC-32 (history.mjs): the content, kept
// until the next call, and the header that goes before it once packed. 0 when it cannot
// be saved (WebInspectWhy says why).
EMSCRIPTEN_KEEPALIVE int WebTakeStateContent() {
    static front::SavedState state;
    std::string why;
    if (web.state != RunState::Running) return Refuse("the shell is not running");
    if (!front::SaveStateNow((pc::M().timeUs + 999) / 1000, state, why)) return Refuse(why);
    stateContent = front::StateContent(state);
    return 1;
}
EMSCRIPTEN_KEEPALIVE const char* WebStateContent() { return stateContent.data(); }
EMSCRIPTEN_KEEPALIVE double WebStateContentLength() { return static_cast<double>(stateContent.size()); }
EMSCRIPTEN_KEEPALIVE const char* WebStateHeader(double contentSize, double packedSize) {
    stateHeader = front::StateHeader(static_cast<size_t>(contentSize), static_cast<size_t>(packedSize));
    return stateHeader.data();
}
EMSCRIPTEN_KEEPALIVE double WebStateHeaderLength() { return static_cast<double>(stateHeader.size()); }

EMSCRIPTEN_KEEPALIVE int WebInspectHeld() { return inspector.paused ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int WebInspectStepping() { return inspector.paused && inspector.step != StepKind::None ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int WebInspectAway() { return front::AwayFromNow() ? 1 : 0; }

}  // extern "C"
