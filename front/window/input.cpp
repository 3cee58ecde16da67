// Translates SDL's mouse, keyboard and window events into the machine's input queue, recorded as a replay meets them.
#include "front/window/input.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "front/core/command_line.h"
#include "front/core/events.h"
#include "front/core/input_queue.h"
#include "front/host/outputs.h"
#include "front/window/clock.h"
#include "front/window/drop.h"
#include "front/window/host_keys.h"
#include "front/window/host_x11.h"
#include "front/window/record.h"
#include "front/window/view.h"
#include "front/window/xdnd_target.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr int64_t kQuitGraceUs = 500000;  // a safety net: normally the quit comes within milliseconds

struct Input {
    std::deque<std::string> commands;    // command lines waiting for a call where input may go
    bool quit = false;
    bool restart = false;                // the quit ends this run only: the shell starts again
    int64_t quitAskedUs = 0;             // wall clock
    int64_t callMs = -1;                 // where a replay meets the present call, -1 where none does
    int buttons = 0;                     // the host's buttons as the driver's mask
    bool droppedSaid = false;
};
Input input;

// The input queue drops input only when it comes faster than the shell takes it: said once.
void SayIfDropped(bool queued) {
    if (queued || input.droppedSaid) return;
    input.droppedSaid = true;
    std::fprintf(stderr, "tivora: input came faster than the shell could take it; some clicks or keys were dropped\n");
}

void QueueMouse(int x, int y, int buttons) {
    if (!input.quit) SayIfDropped(QueueMouseInput(x, y, buttons));
}

void QueueKey(const char* text, int length) {
    if (!input.quit) SayIfDropped(QueueKeyInput(text, length));
}

// Every input is recorded at the call it reaches the machine at.
void RecordDelivered(Event& e) {
    e.timeMs = input.callMs;
    RecordEvent(e);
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
    if (HandleHostKey(k)) return;
    SDL_Keycode key = k.keysym.sym;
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
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            // A release that happens elsewhere never reaches us: let go of every button now.
            SetButtons(0);
            int x, y, buttons;
            OfferedMouse(x, y, buttons);
            QueueMouse(x, y, 0);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void StartInput() {
    input = Input{};
    ResetInputQueue(pc::M().hwMouseX, pc::M().hwMouseY, 0);
}

void QueueCommandInput(const std::string& command) {
    if (!input.quit) input.commands.push_back(command);
}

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
        case SDL_DROPFILE:
            TakeDroppedFile(e.drop.file);
            SDL_free(e.drop.file);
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
    PumpHostDrops(TakeDroppedFile);
    if (HostWindowLost()) RequestQuit();
}

void DeliverInput(int64_t timeUs, int64_t previousUs) {
    input.callMs = ReplayedAtMs(timeUs, previousUs);
    if (input.callMs < 0 || input.quit) return;
    DeliverDueInput(RecordDelivered);
    for (; !input.commands.empty(); input.commands.pop_front()) {
        Event e;
        e.kind = Event::Kind::Command;
        e.command = input.commands.front();
        // The window's command lines were cleaned as they arrived: the queue takes them as they
        // are. One the full queue dropped had no effect, and its replay would be dropped too.
        if (QueueCleanCommandLine(e.command) == CommandLineResult::Queued) RecordDelivered(e);
    }
}

bool InputWaiting() { return InputPending() || !input.commands.empty(); }

void RequestQuit() {
    if (!input.quit) input.quitAskedUs = WallUs();
    input.quit = true;
    input.restart = false;   // a real quit wins over a restart asked for before it
}
bool QuitRequested() { return input.quit; }

void RequestRestart() {
    if (input.quit) return;
    RequestQuit();
    input.restart = true;
}
bool RestartRequested() { return input.restart; }

void RestartInput() {
    StartInput();
    // The fresh machine's mouse starts at the centre: it goes where the host's pointer is.
    if (!MouseIsOverView()) return;
    int x, y;
    SDL_GetMouseState(&x, &y);
    MoveMouse(x, y);
}

bool QuitIsDue(int64_t timeUs) {
    if (!input.quit) return false;
    Event quit;
    quit.kind = Event::Kind::Quit;
    quit.timeMs = input.callMs;
    if (quit.timeMs < 0) {
        // A shell that no longer moves the machine's clock on is stopped all the same, and
        // a replay at the next call it could meet.
        if (WallUs() - input.quitAskedUs < kQuitGraceUs) return false;
        quit.timeMs = InputTimeMs(timeUs, timeUs);
    }
    RecordEvent(quit);
    return true;
}

}  // namespace front
