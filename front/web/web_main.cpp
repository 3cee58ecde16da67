// The browser front end: runs the shell under Asyncify, paced against the wall clock, fed by the page.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "front/core/gif_frames.h"
#include "front/core/input_queue.h"
#include "front/core/memory_file.h"
#include "front/core/pointer.h"
#include "front/core/run.h"
#include "front/web/gif_encoder.h"
#include "front/web/page_commands.h"
#include "front/web/state_json.h"
#include "pc/machine.h"
#include "shell/shell.h"

namespace {

// The shell never waits, so the page gets its turns here. Yielding only once the machine
// is a few milliseconds ahead keeps an idle tab at about 250 cheap wake-ups a second.
constexpr int64_t kAheadToSleepUs = 4000;
// Further behind the wall clock than this (a busy stretch, a tab in the background), the
// machine's clock is moved on at once instead of racing to catch up.
constexpr int64_t kMostBehindUs = 250000;
// Work that takes no machine time still gives the page a turn this often.
constexpr double kLongestSliceMs = 16.0;
// No input and an unchanged screen for this long, the shell is only polling: the page then
// sleeps until the next input, or for kIdleWakeMs at most, and replays the slept stretch of
// machine time at once on waking, so that the shell counts its seconds and runs its timed
// commands at the very machine times it would have while polling all along.
constexpr double kIdleAfterMs = 500.0;
// How late at most a timed command's picture shows while the tab sleeps.
constexpr double kIdleWakeMs = 250.0;
// A replay checks the wall clock only this often, by service calls, so that it stays cheap
// and still gives way if the shell stops spending machine time.
constexpr int kReplayCheckCalls = 1024;

enum class RunState { Waiting = 0, Running = 1, Ended = 2 };

struct WebRun {
    RunState state = RunState::Waiting;
    bool restartPending = false;   // the page asked for a fresh run
    std::string script;            // start.app of the next run
    std::string runScript;         // start.app of this run, read from memory
    double wallStartMs = 0;        // wall clock when the machine's clock was 0
    double lastYieldMs = 0;
    int runNumber = 0;
    double lastActivityMs = 0;     // wall clock of the last input or screen change
    bool replaying = false;        // the machine is catching up with a slept stretch
    int64_t replayEndUs = 0;       // machine time the replay reaches
    int replayCalls = 0;
    uint64_t seenScreenVersion = 0;
    int seenPointerCounter = 0;
    int seenBeeps = 0;
    bool idle = false;             // asleep until an input or the next second
    double clockSeconds = -1;      // the time of day each run starts at; below 0 the user's own
    bool destroyed = false;        // the page is done with this shell: main returns
    bool recording = false;        // a GIF of the screen is being made
    std::string gif;               // the last GIF finished, until the page takes it
};
WebRun web;
uint8_t pointerImage[front::kPointerHeight][front::kPointerWidth];
uint32_t screenRgba[pc::kScreenHeight][pc::kScreenWidth];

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

EM_JS(void, Wake, (), {
    const wake = Module.tivoraWake;
    Module.tivoraWake = null;
    if (wake) wake();
});

// What became of the page's command line number id, with the words for it: the page's one
// way to learn it, at once for a refusal and at the service call for a held line.
EM_JS(void, TellCommandAnswer, (int id, int result, const char* reason), {
    if (Module.tivoraCommandAnswered) Module.tivoraCommandAnswered(id, result, reason);
});

void AnswerCommand(int id, front::CommandLineResult result) {
    TellCommandAnswer(id, static_cast<int>(result), front::CommandLineReason(result));
}

// A GIF that the machine finished by itself (its run ended, or it grew too long) waits
// for the page to take it.
EM_JS(void, TellGifEnded, (), {
    if (Module.tivoraGifEnded) Module.tivoraGifEnded();
});

void FinishGif() {
    front::FinishGifFrames();
    web.gif = front::EndGifBytes();
    web.recording = false;
}

// The page stops its frames while the machine sleeps idle; they start again here.
EM_JS(void, ResumeFrames, (), {
    if (Module.tivoraResumeFrames) Module.tivoraResumeFrames();
});

// A run began or ended: the page says so and draws at once.
EM_JS(void, TellRunChanged, (), {
    if (Module.tivoraRunChanged) Module.tivoraRunChanged();
});

void Yield(int64_t ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
    web.lastYieldMs = emscripten_get_now();
}

int64_t WallUs(double now) { return static_cast<int64_t>((now - web.wallStartMs) * 1000.0); }

// Input, a change on the screen or a beep is activity, and the page's frames go on.
void NoteActivity(double now) {
    const pc::Machine& m = pc::M();
    if (m.screenVersion == web.seenScreenVersion && m.pointerCounter == web.seenPointerCounter &&
        m.beeps == web.seenBeeps) {
        return;
    }
    web.seenScreenVersion = m.screenVersion;
    web.seenPointerCounter = m.pointerCounter;
    web.seenBeeps = m.beeps;
    web.lastActivityMs = now;
    ResumeFrames();
}

// Sleeps until an input arrives or kIdleWakeMs pass; the machine then replays the time up
// to now before it takes that input.
void SleepWhileIdle() {
    web.idle = true;
    SleepUntilWoken(kIdleWakeMs);
    web.idle = false;
    double now = emscripten_get_now();
    web.lastYieldMs = now;
    web.replaying = true;
    web.replayEndUs = WallUs(now);
    web.replayCalls = 0;
}

// During a replay the turn only watches for its end: no input, no pacing, no wall clock
// but every kReplayCheckCalls calls. True while it goes on.
bool Replaying() {
    if (!web.replaying) return false;
    if (pc::M().timeUs >= web.replayEndUs) {
        web.replaying = false;
        return false;
    }
    if (++web.replayCalls % kReplayCheckCalls == 0 && emscripten_get_now() - web.lastYieldMs >= kLongestSliceMs) {
        web.replaying = false;   // the ordinary pacing takes over, moving the clock on if need be
        return false;
    }
    return true;
}

// The front end's turn at every service call: stop for a restart, hand over due input and
// the page's command lines, keep the machine's clock level with the wall clock, let the
// browser run while the machine is ahead, and sleep while the shell only polls.
void WebTurn() {
    if (web.restartPending) throw pc::MachineStopped{};
    if (web.recording) {
        front::CaptureGifFrames();
        if (!front::GifFramesWritten()) {
            FinishGif();
            TellGifEnded();
        }
    }
    if (Replaying()) return;
    front::DeliverDueInput();
    front::HandOverPageCommands(AnswerCommand);
    pc::Machine& m = pc::M();
    double now = emscripten_get_now();
    NoteActivity(now);
    if (now - web.lastActivityMs >= kIdleAfterMs && !front::InputPending()) {
        SleepWhileIdle();
        if (web.restartPending) throw pc::MachineStopped{};
        return;
    }
    int64_t wallUs = WallUs(now);
    int64_t aheadUs = m.timeUs - wallUs;
    if (aheadUs < -kMostBehindUs) pc::ElapseUs(-aheadUs);
    if (aheadUs >= kAheadToSleepUs) {
        Yield(aheadUs / 1000);
    } else if (now - web.lastYieldMs >= kLongestSliceMs) {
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

FILE* OpenPageFile(const char* path) {
    return IsStartScriptPath(path) ? front::OpenMemoryFile(web.runScript) : nullptr;
}

void RunShellOnce() {
    web.runScript = web.script;   // a restart asked for during the run must not change what it reads
    pc::SetDiskHook(OpenPageFile);
    front::StartShell(web.clockSeconds >= 0 ? web.clockSeconds : LocalSecondsOfDay());
    // The mouse stays where the user left it; a fresh machine must not jump it to the centre.
    int x, y, buttons;
    front::OfferedMouse(x, y, buttons);
    front::ResetInputQueue(x, y, buttons);
    web.runNumber++;
    web.state = RunState::Running;
    web.wallStartMs = web.lastYieldMs = web.lastActivityMs = emscripten_get_now();
    web.replaying = false;
    TellRunChanged();
    front::RunShell(WebTurn);
    web.state = RunState::Ended;
    if (web.recording) {
        FinishGif();
        TellGifEnded();
    }
    front::DropPageCommands(AnswerCommand);
    TellRunChanged();
}

}  // namespace

extern "C" {

// The page's way in: input devices, the screen's memory and the run's state.
// Each input is queued (front/core/input_queue.h), reaches the machine in order at its
// service calls, and wakes a sleeping machine. 0 when the full queue dropped it: a key,
// or a change of the buttons, whose release then goes with it.
EMSCRIPTEN_KEEPALIVE int WebSetMouse(int x, int y, int buttons) {
    web.lastActivityMs = emscripten_get_now();
    bool queued = front::QueueMouseInput(x, y, buttons);
    Wake();
    ResumeFrames();   // the page draws the pointer where the mouse now is
    return queued ? 1 : 0;
}

// One key of one character code (1 to 255).
EMSCRIPTEN_KEEPALIVE int WebPushKey(int code) {
    if (code < 1 || code > 255) return 0;
    web.lastActivityMs = emscripten_get_now();
    char key = static_cast<char>(code);
    bool queued = front::QueueKeyInput(&key, 1);
    Wake();
    return queued ? 1 : 0;
}

// A command line of length bytes for the running shell's command queue, under the page's
// number id for it. It is held until the machine's next service call, where it joins the
// queue as one command; a sleeping machine wakes for it. The answer comes by
// Module.tivoraCommandAnswered: during this call when the line is refused (no shell
// running, too many lines waiting), otherwise at that service call.
EMSCRIPTEN_KEEPALIVE void WebQueueCommand(const char* text, int length, int id) {
    if (web.state != RunState::Running || web.restartPending) {
        AnswerCommand(id, front::CommandLineResult::NotRunning);
        return;
    }
    if (!front::HoldPageCommand(id, std::string_view(text, length > 0 ? static_cast<size_t>(length) : 0))) {
        AnswerCommand(id, front::CommandLineResult::TooManyWaiting);
        return;
    }
    web.lastActivityMs = emscripten_get_now();
    Wake();
}

// A command line as the command queue would take it (front/core/command_line.h), for the
// page to echo what it queued; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebCleanCommand(const char* text, int length) {
    static std::string clean;
    clean = front::CleanCommandLine(std::string_view(text, length > 0 ? static_cast<size_t>(length) : 0));
    return clean.c_str();
}

// The screen as the canvas takes it, four bytes a pixel (red, green, blue, opaque), made
// here rather than by the page's script, which runs cold in the first frames. The first
// frames run this code unoptimised too, so it goes four pixels a step: each pair of colour
// numbers (a pixel's low four bits, as the palette is indexed) picks both pixels' bytes.
EMSCRIPTEN_KEEPALIVE const uint32_t* WebScreenRgba() {
    static uint64_t pairs[pc::kColours * pc::kColours];
    if (pairs[0] == 0) {
        uint32_t colours[pc::kColours];
        for (int c = 0; c < pc::kColours; c++) {
            const pc::Rgb& rgb = pc::kPalette[c];
            colours[c] = rgb.r | rgb.g << 8 | rgb.b << 16 | 0xffu << 24;
        }
        for (int i = 0; i < pc::kColours * pc::kColours; i++)
            pairs[i] = colours[i % pc::kColours] | uint64_t{colours[i / pc::kColours]} << 32;
    }
    static_assert(pc::kColours == 16 && sizeof screenRgba == 4 * sizeof pc::M().pixels);
    const uint8_t* from = &pc::M().pixels[0][0];
    auto* to = reinterpret_cast<unsigned char*>(&screenRgba[0][0]);
    for (size_t i = 0; i < sizeof pc::M().pixels; i += 4, to += 16) {
        uint32_t four;   // pixels i to i + 3, the first in the lowest byte
        std::memcpy(&four, from + i, 4);
        four &= 0x0f0f0f0fu;
        uint64_t first = pairs[(four | four >> 4) & 0xff], second = pairs[(four >> 16 | four >> 20) & 0xff];
        std::memcpy(to, &first, 8);
        std::memcpy(to + 8, &second, 8);
    }
    return &screenRgba[0][0];
}
// As a double, since the page has no 64-bit integers without BigInt.
EMSCRIPTEN_KEEPALIVE double WebScreenVersion() { return static_cast<double>(pc::M().screenVersion); }
EMSCRIPTEN_KEEPALIVE int WebPointerShown() { return pc::M().pointerCounter == 0 ? 1 : 0; }
// The pointer's image (0 clear, 1 outline, 2 fill), for the page to draw over the picture.
EMSCRIPTEN_KEEPALIVE const uint8_t* WebPointerImage() {
    for (int y = 0; y < front::kPointerHeight; y++)
        for (int x = 0; x < front::kPointerWidth; x++) pointerImage[y][x] = front::PointerPixel(x, y);
    return &pointerImage[0][0];
}
EMSCRIPTEN_KEEPALIVE int WebPointerWidth() { return front::kPointerWidth; }
EMSCRIPTEN_KEEPALIVE int WebPointerHeight() { return front::kPointerHeight; }
EMSCRIPTEN_KEEPALIVE int WebBeeps() { return pc::M().beeps; }
EMSCRIPTEN_KEEPALIVE int WebRunState() { return static_cast<int>(web.state); }
EMSCRIPTEN_KEEPALIVE int WebRunNumber() { return web.runNumber; }
EMSCRIPTEN_KEEPALIVE int WebIdle() { return web.idle ? 1 : 0; }

// The whole state as the headless runner's --dump writes it, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebStateJson() {
    static std::string text;
    text = front::StateJson();
    return text.c_str();
}

// The time of day, in seconds past midnight, that the next runs' clocks start at; below
// 0, the user's own clock at each start.
EMSCRIPTEN_KEEPALIVE void WebSetClock(double seconds) { web.clockSeconds = seconds < pc::kDaySeconds ? seconds : -1; }

// The machine's clock, in milliseconds since its run began.
EMSCRIPTEN_KEEPALIVE double WebTimeMs() { return static_cast<double>(pc::M().timeUs) / 1000.0; }

// Starts a GIF of the running shell's screen, pointer included, as the headless runner's
// --gif --gif-pointer makes it: from now, with delays from the machine's clock. 0 when
// no shell runs (or one is being recorded already).
EMSCRIPTEN_KEEPALIVE int WebStartGif() {
    if (web.state != RunState::Running || web.restartPending || web.recording) return 0;
    front::BeginGifBytes();
    front::StartGifFrames(true, front::PutGifBytesFrame);
    web.recording = true;
    return 1;
}

// Finishes the GIF being made, if any; the finished GIF's bytes are then at WebGif, its
// length WebGifLength, until WebDropGif.
EMSCRIPTEN_KEEPALIVE void WebStopGif() {
    if (web.recording) FinishGif();
}
EMSCRIPTEN_KEEPALIVE int WebGifRecording() { return web.recording ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* WebGif() { return web.gif.data(); }
EMSCRIPTEN_KEEPALIVE int WebGifLength() { return static_cast<int>(web.gif.size()); }
EMSCRIPTEN_KEEPALIVE void WebDropGif() { std::string().swap(web.gif); }

// Ends the shell for good: the run stops at its next service call and main returns.
EMSCRIPTEN_KEEPALIVE void WebDestroy() {
    web.destroyed = true;
    web.restartPending = true;
    Wake();
}

// Starts the shell afresh with this start script: the running shell stops at its next
// service call, or the waiting front end wakes.
EMSCRIPTEN_KEEPALIVE void WebRestart(const char* text, int length) {
    if (web.destroyed) return;
    web.script.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
    web.restartPending = true;
    Wake();
}

}  // extern "C"

// Runs for the page's whole life: one shell run after another, each on a fresh machine.
int main() {
    for (;;) {
        web.idle = true;
        while (!web.restartPending) SleepUntilWoken(-1);
        web.idle = false;
        if (web.destroyed) return 0;
        web.restartPending = false;
        RunShellOnce();
    }
}
