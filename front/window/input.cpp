// Translates SDL's mouse, keyboard and window events into the machine's inputs at replayable times.
#include "front/window/input.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "front/common/events.h"
#include "front/common/outputs.h"
#include "front/window/clock.h"
#include "front/window/host_x11.h"
#include "front/window/record.h"
#include "front/window/view.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr int64_t kButtonHoldMs = 3;   // the shortest time a press or release stands
constexpr int64_t kQuitGraceUs = 500000;  // a safety net: normally the quit comes within milliseconds

// One input waiting for its time: a mouse state, a key or a command line.
struct Pending {
    Event event;
};

struct Input {
    std::deque<Pending> pending;
    int64_t arrivalMs = 0;               // the time input arriving now takes at the earliest
    int64_t lastQueuedMs = 0;            // inputs are queued in time order
    int64_t lastMouseMs = 0;
    bool quit = false;
    bool quitTimed = false;
    int64_t quitMs = 0;
    int64_t quitAskedUs = 0;             // wall clock
    int buttons = 0;                     // the host's buttons as the driver's mask
    int queuedX = 320, queuedY = 240, queuedButtons = 0;   // the mouse as last queued
};
Input input;

// The time of the next input: never before one already queued.
int64_t NextInputMs(int64_t atLeastMs) {
    input.lastQueuedMs = std::max({input.arrivalMs, input.lastQueuedMs, atLeastMs});
    return input.lastQueuedMs;
}

void QueueMouse(int x, int y, int buttons) {
    if (input.quit) return;
    if (x == input.queuedX && y == input.queuedY && buttons == input.queuedButtons) return;
    // A change of the buttons stands for some machine time even when the host's press and
    // release came together, so the shell's next reading cannot miss the click.
    bool pressChange = buttons != input.queuedButtons;
    int64_t ms = NextInputMs(pressChange ? input.lastMouseMs + kButtonHoldMs : 0);
    input.queuedX = x;
    input.queuedY = y;
    input.queuedButtons = buttons;
    input.lastMouseMs = ms;
    // Mouse states of one millisecond with the same buttons replace each other: only the
    // last is ever read.
    if (!pressChange && !input.pending.empty() && input.pending.back().event.kind == Event::Kind::Mouse &&
        input.pending.back().event.timeMs == ms) {
        input.pending.pop_back();
    }
    Pending p;
    p.event.timeMs = ms;
    p.event.kind = Event::Kind::Mouse;
    p.event.x = x;
    p.event.y = y;
    p.event.buttons = buttons;
    input.pending.push_back(p);
}

void QueueKey(const char* text, int length) {
    if (input.quit) return;
    Pending p;
    p.event.timeMs = NextInputMs(0);
    p.event.kind = Event::Kind::Key;
    p.event.key = text[0];
    p.event.keySecond = length > 1 ? text[1] : 0;
    p.event.keyLength = length > 1 ? 2 : 1;
    input.pending.push_back(p);
}

void MoveMouse(int windowX, int windowY) {
    int x, y;
    MapToScreen(windowX, windowY, x, y);
    QueueMouse(x, y, input.buttons);
}

bool MouseIsOverView() {
    SDL_Window* focus = SDL_GetMouseFocus();
    return focus && SDL_GetWindowID(focus) == ViewWindowId();
}

int ButtonBit(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return kLeftButton;
    if (button == SDL_BUTTON_RIGHT) return kRightButton;
    if (button == SDL_BUTTON_MIDDLE) return kMiddleButton;
    return 0;
}

void SetButtons(int buttons) {
    input.buttons = buttons;
    // While a button is held the mouse stays ours past the window's edge.
    SDL_CaptureMouse(buttons != 0 ? SDL_TRUE : SDL_FALSE);
}

// The second character of the text for a key that has no character: the key's PC scan code.
int ExtendedCode(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + (key - SDLK_F1);
    switch (key) {
        case SDLK_F11: return 133;
        case SDLK_F12: return 134;
        case SDLK_HOME: return 71;
        case SDLK_UP: return 72;
        case SDLK_PAGEUP: return 73;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_END: return 79;
        case SDLK_DOWN: return 80;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        default: return 0;
    }
}

// Keys that type a control character, as the PC's keyboard gives them.
int ControlCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        default: return 0;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& k) {
    SDL_Keycode key = k.keysym.sym;
    bool alt = (k.keysym.mod & KMOD_ALT) != 0, ctrl = (k.keysym.mod & KMOD_CTRL) != 0;
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        if (!k.repeat) ToggleFullscreen();
        return;
    }
    if (ctrl && key == SDLK_F6) {
        if (!k.repeat) CycleFit();
        return;
    }
    if (ctrl && key == SDLK_F5) {
        std::string name;
        if (!k.repeat) {
            if (SaveNumberedScreenshot(name)) std::fprintf(stderr, "tivora: screen saved as %s\n", name.c_str());
            else std::fprintf(stderr, "tivora: the screen could not be saved\n");
        }
        return;
    }
    if (int code = ControlCode(key)) {
        char text[1] = {static_cast<char>(code)};
        QueueKey(text, 1);
    } else if (int ext = ExtendedCode(key)) {
        char text[2] = {0, static_cast<char>(ext)};
        QueueKey(text, 2);
    }
}

void HandleWindowEvent(const SDL_WindowEvent& w) {
    if (w.windowID != ViewWindowId()) return;
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            UpdateLetterbox();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            ExposeView();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A release that happens elsewhere never reaches us: let go of every button now.
            SetButtons(0);
            QueueMouse(input.queuedX, input.queuedY, 0);
            break;
        default:
            break;
    }
}

}  // namespace

void StartInput() { input = Input{}; }

void QueueCommandInput(const std::string& command) {
    if (input.quit) return;
    Pending p;
    p.event.timeMs = NextInputMs(0);
    p.event.kind = Event::Kind::Command;
    p.event.command = command;
    input.pending.push_back(p);
}

void SetArrivalCall(int64_t timeUs, int64_t previousUs) { input.arrivalMs = InputTimeMs(timeUs, previousUs); }

void HandleHostEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(e.window);
            break;
        case SDL_SYSWMEVENT:
            if (IsHostWindowDestroyed(e)) RequestQuit();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            ForgetUploadedScreen();
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.windowID == ViewWindowId()) UpdateHostCursor(e.motion.x, e.motion.y);
            // Away from the window the pointer stays where it left, unless a held button
            // keeps the mouse ours (then positions past the edge are reported as they are).
            if (input.buttons != 0 || MouseIsOverView()) MoveMouse(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = ButtonBit(e.button.button);
            SetButtons(e.type == SDL_MOUSEBUTTONDOWN ? (input.buttons | bit) : (input.buttons & ~bit));
            MoveMouse(e.button.x, e.button.y);
            break;
        }
        case SDL_KEYDOWN:
            HandleKeyDown(e.key);
            break;
        case SDL_TEXTINPUT:
            // Printable ASCII only; other characters have no place on the machine's keyboard.
            for (const char* c = e.text.text; *c; c++)
                if (*c >= ' ' && *c <= '~') QueueKey(c, 1);
            break;
        default:
            break;
    }
}

void HandleHostEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleHostEvent(e);
    if (HostWindowLost()) RequestQuit();
}

void ApplyDueInputs(int64_t timeUs) {
    while (!input.pending.empty() && EventIsDue(input.pending.front().event, timeUs)) {
        const Pending& p = input.pending.front();
        // A command that the full queue dropped had no effect: its replay would be dropped too.
        if (ApplyInputEvent(p.event)) RecordEvent(p.event);
        input.pending.pop_front();
    }
}

void RequestQuit() {
    if (!input.quit) input.quitAskedUs = WallUs();
    input.quit = true;
}
bool QuitRequested() { return input.quit; }

bool QuitIsDue(int64_t timeUs) {
    if (!input.quit) return false;
    if (!input.quitTimed) {
        input.quitTimed = true;
        input.quitMs = NextInputMs(0);
    }
    // A shell that no longer moves the machine's clock on is stopped all the same.
    if (input.quitMs * 1000 > timeUs && WallUs() - input.quitAskedUs < kQuitGraceUs) return false;
    Event quit;
    quit.timeMs = input.quitMs;
    quit.kind = Event::Kind::Quit;
    RecordEvent(quit);
    return true;
}

bool SaveNumberedScreenshot(std::string& name) {
    for (int n = 0; n < kMaxScreenshotFiles; n++) {
        char candidate[32];
        std::snprintf(candidate, sizeof candidate, "tivora-%03d.png", n);
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec) || ec) continue;
        name = candidate;
        return WriteOutput(OutputKind::Screenshot, name);
    }
    return false;
}

}  // namespace front
