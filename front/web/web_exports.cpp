// The page's exports: the Web* functions its script calls (through bridge.mjs) for input, the screen, the run's state and GIFs.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "front/core/command_line.h"
#include "front/core/gif_capture.h"
#include "front/core/idle.h"
#include "front/core/input_queue.h"
#include "front/core/pointer.h"
#include "front/core/state_json.h"
#include "front/web/gif_encoder.h"
#include "front/core/shell_event_json.h"
#include "front/web/page_commands.h"
#include "front/web/page_events.h"
#include "front/web/web_run.h"
#include "pc/machine.h"

using namespace front::page;

namespace {
uint8_t pointerImage[front::kPointerHeight][front::kPointerWidth];
uint32_t screenRgba[pc::kScreenHeight][pc::kScreenWidth];
}  // namespace

// Adding one: a function here, EMSCRIPTEN_KEEPALIVE and named Web..., which exports it,
// and one row in bridge.mjs's table of calls (its opening comment says how).
extern "C" {

// The page's way in: input devices, the screen's memory and the run's state.
// Each input is queued (front/core/input_queue.h), reaches the machine in order at its
// service calls, and wakes a sleeping machine. 0 when the full queue dropped it: a key,
// or a change of the buttons, whose release then goes with it.
EMSCRIPTEN_KEEPALIVE int WebSetMouse(int x, int y, int buttons) {
    front::NoteIdleActivity();
    bool queued = front::QueueMouseInput(x, y, buttons);
    Wake();
    ResumeFrames();   // the page draws the pointer where the mouse now is
    return queued ? 1 : 0;
}

// One key of one character code (1 to 255).
EMSCRIPTEN_KEEPALIVE int WebPushKey(int code) {
    if (code < 1 || code > 255) return 0;
    front::NoteIdleActivity();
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
    front::NoteIdleActivity();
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
// 1 once this run's start script is queued, so that the page's lines follow it.
EMSCRIPTEN_KEEPALIVE int WebStartQueued() { return web.startQueued ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int WebIdle() { return web.idle ? 1 : 0; }

// The whole state as the headless runner's --dump writes it, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebStateJson() {
    static std::string text;
    text = front::StateJson();
    return text.c_str();
}

// Whether the shell's events are gathered for the page.
EMSCRIPTEN_KEEPALIVE void WebWatchShellEvents(int on) { WatchShellEvents(on != 0); }

// The shell's events since the last call, one JSON object a line, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebTakeShellEvents() {
    static std::string taken;
    taken = TakeShellEvents();
    return taken.c_str();
}

// The shell as it stands (front/core/shell_event_json.h), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebShellTree() {
    static std::string text;
    text = front::ShellTreeJson();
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
    web.jump.reset();   // a fresh run, not a moment of this one
    web.restartPending = true;
    Wake();
}

}  // extern "C"
