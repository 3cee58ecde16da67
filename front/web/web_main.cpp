// The browser front end: runs the shell under Asyncify, paced against the wall clock, fed by the page.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "front/common/pointer.h"
#include "front/common/run.h"
#include "pc/machine.h"

namespace {

// The shell never waits, so the page gets its turns here. Yielding only once the machine
// is a few milliseconds ahead keeps an idle tab at about 250 cheap wake-ups a second.
constexpr int64_t kAheadToSleepUs = 4000;
// Further behind the wall clock than this (a busy stretch, a tab in the background), the
// machine's clock is moved on at once instead of racing to catch up.
constexpr int64_t kMostBehindUs = 250000;
// Work that takes no machine time still gives the page a turn this often.
constexpr double kLongestSliceMs = 16.0;
constexpr const char* kScriptName = "start.app";

enum class RunState { Waiting = 0, Running = 1, Ended = 2 };

struct WebRun {
    RunState state = RunState::Waiting;
    bool restartPending = false;   // the page asked for a fresh run
    std::string script;            // start.app of the next run
    double wallStartMs = 0;        // wall clock when the machine's clock was 0
    double lastYieldMs = 0;
    int runNumber = 0;
    int mouseX = pc::kScreenWidth / 2, mouseY = pc::kScreenHeight / 2, buttons = 0;   // as the page last reported
};
WebRun web;
uint8_t pointerImage[front::kPointerHeight][front::kPointerWidth];

// The time of day on the user's own clock, for the machine's clock to start at.
EM_JS(double, LocalSecondsOfDay, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

// Sleeps until the page asks for a run (WebRestart wakes it).
EM_ASYNC_JS(void, WaitForRestart, (), {
    await new Promise(resolve => { Module.tivoraWake = resolve; });
});

EM_JS(void, WakeForRestart, (), {
    const wake = Module.tivoraWake;
    Module.tivoraWake = null;
    if (wake) wake();
});

void Yield(int64_t ms) {
    emscripten_sleep(static_cast<unsigned>(ms));
    web.lastYieldMs = emscripten_get_now();
}

// The front end's turn at every service call: stop for a restart, keep the machine's
// clock level with the wall clock, and let the browser run while the machine is ahead.
void WebTurn() {
    if (web.restartPending) throw pc::MachineStopped{};
    pc::Machine& m = pc::M();
    double now = emscripten_get_now();
    int64_t wallUs = static_cast<int64_t>((now - web.wallStartMs) * 1000.0);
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

void WriteScript(const std::string& text) {
    std::FILE* f = std::fopen(kScriptName, "wb");
    if (!f) return;   // the shell then reports the missing script through its error trap
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void RunShellOnce() {
    WriteScript(web.script);
    front::StartShell(LocalSecondsOfDay());
    // The mouse stays where the user left it; a fresh machine must not jump it to the centre.
    pc::SetMouseHardware(web.mouseX, web.mouseY, web.buttons);
    web.runNumber++;
    web.state = RunState::Running;
    web.wallStartMs = web.lastYieldMs = emscripten_get_now();
    front::RunShell(WebTurn);
    web.state = RunState::Ended;
}

}  // namespace

extern "C" {

// The page's way in: input devices, the screen's memory and the run's state.
EMSCRIPTEN_KEEPALIVE void WebSetMouse(int x, int y, int buttons) {
    web.mouseX = x < 0 ? 0 : (x >= pc::kScreenWidth ? pc::kScreenWidth - 1 : x);
    web.mouseY = y < 0 ? 0 : (y >= pc::kScreenHeight ? pc::kScreenHeight - 1 : y);
    web.buttons = buttons & 7;
    pc::SetMouseHardware(web.mouseX, web.mouseY, web.buttons);
}

// One key of one character code (1 to 255); false when the keyboard buffer is full.
EMSCRIPTEN_KEEPALIVE int WebPushKey(int code) {
    if (code < 1 || code > 255) return 0;
    char key = static_cast<char>(code);
    return pc::PushKey(&key, 1) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* WebScreen() { return &pc::M().pixels[0][0]; }
EMSCRIPTEN_KEEPALIVE const pc::Rgb* WebPalette() { return pc::kPalette; }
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

// Starts the shell afresh with this start script: the running shell stops at its next
// service call, or the waiting front end wakes.
EMSCRIPTEN_KEEPALIVE void WebRestart(const char* text, int length) {
    web.script.assign(text, length > 0 ? static_cast<size_t>(length) : 0);
    web.restartPending = true;
    WakeForRestart();
}

}  // extern "C"

// Runs for the page's whole life: one shell run after another, each on a fresh machine.
int main() {
    for (;;) {
        while (!web.restartPending) WaitForRestart();
        web.restartPending = false;
        RunShellOnce();
    }
}
