// The window's own keys: each row holds the key, its modifier, its names and its action.
#include "front/window/host_keys.h"

#include <cstdio>

#include "front/window/machine_keys.h"
#include "front/window/save_keys.h"
#include "front/window/title.h"
#include "front/window/view.h"
#include "front/window/window.h"

namespace front {

namespace {

constexpr int64_t kKeysNoteUs = 6000000;   // F1's list stays in the title this long

// The view's switches say what they switched to, as every other key says what it did.
void SwitchFullscreen() {
    ToggleFullscreen();
    const char* now = ViewFullscreen() ? "full screen" : "windowed";
    std::fprintf(stderr, "tivora: %s (Alt+Enter switches)\n", now);
    ShowTitleNote(now);
}

void SwitchFit() {
    CycleFit();
    std::string now = std::string(FitName(CurrentFit())) + " fit";
    std::fprintf(stderr, "tivora: %s (Ctrl+F6 switches)\n", now.c_str());
    ShowTitleNote(now);
}

struct HostKey {
    SDL_Keycode key, otherKey;   // otherKey: the same key elsewhere on the keyboard, or 0
    Uint16 modifier;             // held with it (either side); 0: none needed
    const char* name;
    const char* brief;           // in the title
    const char* action;          // on standard error and in --help
    void (*act)();
};

const HostKey kHostKeys[] = {
    {SDLK_RETURN, SDLK_KP_ENTER, KMOD_ALT, "Alt+Enter", "full screen", "switch full screen on and off",
     SwitchFullscreen},
    {SDLK_F5, 0, KMOD_CTRL, "Ctrl+F5", "save screen", "save the screen as tivora-NNN.png", SaveScreenPicture},
    {SDLK_F6, 0, KMOD_CTRL, "Ctrl+F6", "fit", "switch between the integer and the sharp fit", SwitchFit},
    {SDLK_F7, 0, KMOD_CTRL, "Ctrl+F7", "record GIF", "start or stop recording the screen as tivora-NNN.gif",
     ToggleScreenRecording},
    {SDLK_F2, 0, KMOD_CTRL, "Ctrl+F2", "save state", "save the machine's state as tivora-NNN.tivstate",
     SaveMachineState},
    {SDLK_F3, 0, KMOD_CTRL, "Ctrl+F3", "resume", "resume the state saved last (by this window, else in this folder)", ResumeLastState},
    {SDLK_F8, 0, KMOD_CTRL, "Ctrl+F8", "rewind", "hold to rewind the machine, up to the last 75 seconds", Rewind},
    {SDLK_PAUSE, 0, 0, "Pause", "pause", "pause and resume the machine", TogglePause},
    {SDLK_F11, 0, KMOD_CTRL, "Ctrl+F11", "slower", "halve the machine's speed (down to 1/4x)", HalveSpeed},
    {SDLK_F12, 0, KMOD_CTRL, "Ctrl+F12", "faster", "double the machine's speed (up to 8x)", DoubleSpeed},
    {SDLK_F1, 0, 0, "F1", "keys", "show these keys", ShowHostKeys},
};

}  // namespace

bool HandleHostKey(const SDL_KeyboardEvent& k) {
    for (const HostKey& h : kHostKeys) {
        if (k.keysym.sym != h.key && (h.otherKey == 0 || k.keysym.sym != h.otherKey)) continue;
        if (h.modifier != 0 && (k.keysym.mod & h.modifier) == 0) continue;
        if (!k.repeat) h.act();
        return true;
    }
    return false;
}

std::string HostKeyList() {
    std::string list;
    for (const HostKey& h : kHostKeys) {
        char line[128];
        std::snprintf(line, sizeof line, "  %-10s %s\n", h.name, h.action);
        list += line;
    }
    return list;
}

void ShowHostKeys() {
    std::fprintf(stderr, "tivora: the window's keys (every other key goes to the shell):\n%s", HostKeyList().c_str());
    std::string brief;
    for (const HostKey& h : kHostKeys) {
        if (h.act == ShowHostKeys) continue;
        brief += std::string(brief.empty() ? "" : ", ") + h.name + " " + h.brief;
    }
    ShowTitleNote(brief, kKeysNoteUs);
}

}  // namespace front
