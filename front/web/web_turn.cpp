// The page's turn: runs the shell under Asyncify, paced against the wall clock, fed by the page at every service call.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "front/core/gif_capture.h"
#include "front/core/given_input.h"
#include "front/core/history.h"
#include "front/core/idle.h"
#include "front/core/input_queue.h"
#include "front/core/memory_file.h"
#include "front/core/run.h"
#include "front/core/state_keeper.h"
#include "front/web/page_commands.h"
#include "front/web/web_inspect.h"
#include "front/web/web_run.h"
#include "pc/machine.h"
#include "shell/shell.h"

using namespace front::page;

namespace {

// The shell never waits, so the page gets its turns here. Yielding only once the machine
// is a few milliseconds ahead keeps an idle tab at about 250 cheap wake-ups a second.
constexpr int64_t kAheadToSleepUs = 4000;
// Further behind the wall clock than this (a busy stretch, a tab in the background), the
// machine's clock is moved on at once instead of racing to catch up.
constexpr int64_t kMostBehindUs = 250000;
// Work that takes no machine time still gives the page a turn this often.
constexpr double kLongestSliceMs = 16.0;
// The page's readers (its time, its history's rewind, a saved state) see the machine as it
// stood when a sleep began, so the page sleeps no longer than this at a time, even where the
// shell would let it sleep across several of its seconds.
constexpr int64_t kPageLongestSleepUs = 1000000;

// The time of day on the user's own clock, for the machine's clock to start at.
EM_JS(double, LocalSecondsOfDay, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

// Sleeps until Wake is called (a restart or an input), or for ms milliseconds when ms >= 0.
EM_ASYNC_JS(void, SleepUntilWoken, (double ms), {
    await new Promise(resolve => {
        const timer = ms >= 0 ? setTimeout(resolve, ms) : 0;
        Module.tivoraWake = () => { clearTimeout(timer); resolve(); };
    });
    Module.tivoraWake = null;
});

void Yield(int64_t ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
    web.lastYieldMs = emscripten_get_now();
}

// The machine time the wall clock stands for now, at the machine's speed.
int64_t WallUs(double now) { return static_cast<int64_t>((now - web.wallStartMs) * 1000.0 * web.speed); }

// The idle piece's clocks: the page's own in microseconds, and the machine time that the
// pacing holds level with it (machine time 0 at wallStartMs, no lag forgiven).
int64_t PageUs() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }
int64_t MachineUsNow() { return WallUs(emscripten_get_now()); }
int64_t PageUsAtMachine(int64_t timeUs) {
    return static_cast<int64_t>(static_cast<double>(timeUs) / web.speed + web.wallStartMs * 1000.0);
}

// Sleeps until an input or a restart wakes it, or the page's clock reaches untilUs; the
// machine then replays the time up to now before it takes that input.
void SleepWhileIdle(int64_t untilUs) {
    web.idle = true;
    SleepUntilWoken(static_cast<double>(std::max<int64_t>(0, untilUs - PageUs())) / 1000.0);
    web.idle = false;
    web.lastYieldMs = emscripten_get_now();
}

const front::IdleHost kPageIdleHost = {PageUs, MachineUsNow, PageUsAtMachine, SleepWhileIdle};

// Held still by the inspector: the screen shows the moment and the machine sleeps until
// woken; once it goes on, the wall clock takes up from the machine's time.
void HoldStill() {
    front::TakeIdleChanges();
    ResumeFrames();
    web.idle = true;
    while (InspectorTurn() == InspectTurn::Hold && !web.restartPending) SleepUntilWoken(-1);
    web.idle = false;
    if (web.restartPending) throw pc::MachineStopped{};
    const double now = emscripten_get_now();
    RebaseClock(now);
    web.lastYieldMs = now;
    front::NoteIdleActivity();
}

// A step runs as fast as the machine goes, without the page's input, giving the browser a turn now and then.
void StepOn() {
    if (front::TakeIdleChanges()) ResumeFrames();
    if (emscripten_get_now() - web.lastYieldMs >= kLongestSliceMs) Yield(0);
    if (web.restartPending) throw pc::MachineStopped{};
}

// The page's command lines wait until start-up has queued the start script, so that a line
// sent as soon as the run has begun runs after the script's commands, not before them.
bool StartScriptQueued() {
    if (web.startQueued) return true;
    if (!web.startOpened || pc::M().input) return false;
    web.startQueued = true;
    TellRunChanged();
    return true;
}

// The front end's turn at every service call: stop for a restart, hand over due input and
// the page's command lines, keep the machine's clock level with the wall clock, let the
// browser run while the machine is ahead, and sleep while the shell only polls.
void WebTurn() {
    if (web.restartPending) throw pc::MachineStopped{};
    if (web.rebaseClock) {
        // The first turn at a resumed moment: the machine's clock goes on from there.
        web.rebaseClock = false;
        RebaseClock(emscripten_get_now());
        if (web.load == WebRun::Load::Pending) web.load = WebRun::Load::Resumed;
    }
    front::NoteHistoryTurn();
    switch (InspectorTurn()) {
        case InspectTurn::Hold:
            return HoldStill();
        case InspectTurn::Step:
            return StepOn();
        case InspectTurn::Run:
            break;
    }
    if (web.recording) {
        front::CaptureGifFrames();
        if (!front::GifFramesWritten()) {
            FinishGif();
            TellGifEnded();
        }
    }
    if (front::Replaying(pc::M().timeUs)) return;
    front::DeliverDueInput();
    if (StartScriptQueued()) front::HandOverPageCommands(AnswerCommand);
    pc::Machine& m = pc::M();
    // Input, a change on the screen or a beep is activity, and the page's frames go on.
    if (front::TakeIdleChanges()) ResumeFrames();
    double now = emscripten_get_now();
    front::IdleHold hold;
    hold.busy = front::InputPending();
    hold.untilUs = static_cast<int64_t>(now * 1000.0) + kPageLongestSleepUs;
    front::IdleSleep slept = front::SleepIfIdle(m.timeUs, static_cast<int64_t>(now * 1000.0), hold);
    if (slept != front::IdleSleep::None && web.restartPending) throw pc::MachineStopped{};
    if (slept == front::IdleSleep::Replay) return;
    if (slept == front::IdleSleep::Woken) now = emscripten_get_now();
    int64_t wallUs = WallUs(now);
    int64_t aheadUs = m.timeUs - wallUs;
    if (aheadUs < -kMostBehindUs) front::GiveTime(-aheadUs);   // given as input, so that a saved state replays it
    // A fresh run's first picture is the one the shell finished at machine time 0, however
    // fast or slow the page runs: its first turn comes as soon as the time first moves on
    // (the start-up's drawing before that is short and takes no machine time), not before.
    const bool firstPicture = web.firstTurnDue && m.timeUs > 0;
    if (firstPicture) web.firstTurnDue = false;
    if (firstPicture || aheadUs >= kAheadToSleepUs) {
        Yield(std::max<int64_t>(0, aheadUs / 1000));
    } else if (!web.firstTurnDue && now - web.lastYieldMs >= kLongestSliceMs) {
        Yield(0);
    } else {
        return;
    }
    if (web.restartPending) throw pc::MachineStopped{};
}

// The page's disk holds start.app alone: a name that leads to it (as "./start.app" or
// "x/../start.app" would on a disk of one folder) reads the run's script, any other fails.
bool IsStartScriptPath(std::string_view path) {
    int depth = 0;               // folders deep, once "." and ".." have been followed
    std::string_view top;        // the name at depth 1
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part == "..") {
            if (depth > 0) depth--;
        } else if (!part.empty() && part != ".") {
            if (depth++ == 0) top = part;
        }
    }
    return depth == 1 && top == kStartScriptName;
}

// A loaded state's run reads its files as the state kept them, and nothing else.
FILE* OpenPageFile(const char* path) {
    if (!IsStartScriptPath(path) || web.diskFromState) return nullptr;
    web.startOpened = true;
    return front::OpenMemoryFile(web.runScript);
}

void RunShellOnce() {
    std::unique_ptr<front::SavedState> jump = std::move(web.jump);
    if (!jump) web.runScript = web.script;   // a restart asked for during the run must not change what it reads
    // A moment gone back to has had its start-up: its command lines need not wait for the start script.
    web.startOpened = web.startQueued = jump != nullptr;
    pc::SetDiskHook(OpenPageFile);
    int x, y, buttons;
    const bool resumed = jump != nullptr, loaded = resumed && web.load == WebRun::Load::Pending;
    if (jump) {
        // A moment of this run (the inspector's), or of another (a state loaded): the run goes on from there.
        if (loaded) {
            front::BeginHistoryAnew();
            web.runNumber++;
        }
        front::ResumeState(std::move(jump));
        x = pc::M().hwMouseX;
        y = pc::M().hwMouseY;
        buttons = pc::M().hwButtons;
    } else {
        StopInspecting();
        web.diskFromState = false;
        web.load = WebRun::Load::None;
        web.fallback.reset();
        front::KeepStatesAfresh();   // nothing of the runs before: their files, their checkpoints
        front::StartShell(web.clockSeconds >= 0 ? web.clockSeconds : LocalSecondsOfDay());
        // The mouse stays where the user left it; a fresh machine must not jump it to the centre.
        front::OfferedMouse(x, y, buttons);
        web.runNumber++;
    }
    front::ResetInputQueue(x, y, buttons);
    web.state = RunState::Running;
    web.wallStartMs = web.lastYieldMs = emscripten_get_now();
    web.rebaseClock = resumed;
    web.firstTurnDue = !resumed;
    front::StartIdle(kPageIdleHost);
    TellRunChanged();
    front::RunShell(WebTurn);
    web.state = RunState::Ended;
    if (loaded && front::ReplayFailed()) {
        // The state did not lead back to its own moment: the shell goes back to where it stood.
        web.load = WebRun::Load::Failed;
        web.loadWhy = front::kReplayFailedReason;
        web.diskFromState = web.fallbackDiskFromState;
        if (web.fallback && !web.restartPending) {
            web.jump = std::move(web.fallback);
            web.restartPending = true;
        }
    }
    if (web.recording) {
        FinishGif();
        TellGifEnded();
    }
    front::DropPageCommands(AnswerCommand);
    TellRunChanged();
}

}  // namespace

// Runs for the page's whole life: one shell run after another, each on a fresh machine.
int main() {
    front::KeepHistory();   // every run keeps its recent past, for the inspector
    for (;;) {
        web.idle = true;
        while (!web.restartPending) SleepUntilWoken(-1);
        web.idle = false;
        if (web.destroyed) return 0;
        web.restartPending = false;
        RunShellOnce();
    }
}
