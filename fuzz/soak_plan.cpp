// Builds the soak run's scripts and its seeded stream of gestures.
#include "soak_plan.h"

#include <string_view>

namespace fuzz {

namespace {

constexpr int64_t kStartUpMs = 2000;     // start-up and the start script's first windows
// A button held this long is surely read: no stretch of the shell's work without a
// mouse reading lasts as long (the longest, the logo, takes about half a second).
constexpr int kSureHoldMs = 700;
// Long enough for the 250 readings before a drag even when the press is first read late.
constexpr int kHoldToDragMs = kSureHoldMs + 300;
constexpr int kLoopLines = 30;
constexpr int kFillLines = 20;
constexpr int kFarAway = 32767;

struct Gen {
    uint64_t state;
    int64_t timeMs;
    SoakPlan* plan;
};

uint64_t Next(Gen& g) {   // splitmix64: the same sequence with every compiler and library
    uint64_t z = (g.state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Below(Gen& g, int n) { return static_cast<int>(Next(g) % static_cast<uint64_t>(n)); }
int Between(Gen& g, int lo, int hi) { return hi <= lo ? lo : lo + Below(g, hi - lo + 1); }
bool Chance(Gen& g, int percent) { return Below(g, 100) < percent; }

void Wait(Gen& g, int ms) { g.timeMs += ms; }

void Mouse(Gen& g, int x, int y, int buttons) {
    front::Event e;
    e.kind = front::Event::Kind::Mouse;
    e.timeMs = g.timeMs;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    g.plan->script.events.push_back(e);
}

void Key(Gen& g, char c) {
    front::Event e;
    e.kind = front::Event::Kind::Key;
    e.timeMs = g.timeMs;
    e.key = c;
    g.plan->script.events.push_back(e);
}

void Click(Gen& g, int x, int y, int buttons, int holdMs) {
    Mouse(g, x, y, buttons);
    Wait(g, holdMs);
    Mouse(g, x, y, 0);
    Wait(g, Between(g, 20, 120));
}

std::string Text(Gen& g, int length) {
    static constexpr std::string_view kWords = "soak windows lines taskbar queue trap menu logo drag ";
    std::string t;
    while (static_cast<int>(t.size()) < length) t += kWords[Below(g, static_cast<int>(kWords.size()))];
    return t;
}

// Where windows of the scripts and the menu usually stand: left, top and width.
struct Aim {
    int left, top, width;
};

Aim PickWindow(Gen& g) {
    switch (Below(g, 7)) {
        case 0: return {1, 1, 320};                             // "Information"
        case 1: return {0, 0, 320};                             // CREATEWINDOW
        case 2: return {10, 10, 170};                           // MSGBOX
        case 3: return {0, 0, 640};                             // maximised
        case 4: {                                               // SAY boxes
            int n = Between(g, 1, 60);
            return {300 - 4 * n, 100, 8 * n + 20};
        }
        case 5: return {Between(g, 0, 100), Between(g, 0, 100), 150};   // "Add Window"
        default: return {Between(g, -100, 600), Between(g, 0, 440), Between(g, 60, 400)};
    }
}

int AnyCoordinate(Gen& g, int extent) {
    if (Chance(g, 15)) return Chance(g, 50) ? kFarAway : -kFarAway;
    return Between(g, -20, extent + 20);
}

void TitleButton(Gen& g) {
    Aim w = PickWindow(g);
    int r = w.left + w.width, y = w.top + Between(g, 3, 17);
    int x;
    switch (Below(g, 4)) {
        case 0: x = r - Between(g, 11, 19); break;   // close
        case 1: x = r - Between(g, 26, 33); break;   // minimise
        case 2: x = r - Between(g, 41, 49); break;   // maximise
        default: x = w.left + Between(g, 1, w.width - 1); break;
    }
    Click(g, x, y, 1, Between(g, 10, 200));
}

void Drag(Gen& g) {
    Aim w = PickWindow(g);
    int x = w.left + Between(g, 5, w.width - 55), y = w.top + Between(g, 3, 17);
    Mouse(g, x, y, 1);
    Wait(g, kHoldToDragMs);
    for (int steps = Between(g, 2, 8); steps > 0; steps--) {
        x = Chance(g, 80) ? Between(g, -40, 680) : AnyCoordinate(g, 640);
        y = Chance(g, 80) ? Between(g, -40, 520) : AnyCoordinate(g, 480);
        Wait(g, Between(g, 20, 120));
        Mouse(g, x, y, 1);
    }
    Wait(g, Between(g, 20, 120));
    Mouse(g, x, y, 0);
    Wait(g, 100);
}

// A right click where a menu fits, one item or a click elsewhere, then a click at the
// menu's left edge, which is in none of its items: the menu is surely closed again,
// even after "Add Window", which need not repaint. "ShutDown" is never chosen.
void UseMenu(Gen& g) {
    int mx = Between(g, 0, 539), my = Between(g, 0, 379);
    Click(g, mx, my, 2, kSureHoldMs);
    static constexpr int kItemOffsets[] = {10, 30, 50, 70};   // Add Window, Refresh, Show Bar, empty row
    int dy = kItemOffsets[Below(g, 4)];
    if (Chance(g, 20))
        Click(g, Chance(g, 50) ? mx - 20 : mx + 120, my + dy, 1, kSureHoldMs);   // elsewhere
    else
        Click(g, mx + Between(g, 1, 99), my + dy + Between(g, -8, 8), 1, kSureHoldMs);
    Click(g, mx, my + 50, 1, kSureHoldMs);
}

void UseTaskbar(Gen& g) {
    int x = Between(g, 0, 640);
    Mouse(g, x, Between(g, 461, 480), 0);
    Wait(g, Between(g, 250, 600));
    for (int clicks = Between(g, 1, 3); clicks > 0; clicks--)
        Click(g, 100 * Below(g, 7) + Between(g, 0, 99), Between(g, 461, 480), 1, Between(g, 20, 200));
    Mouse(g, x, Between(g, 200, 459), 0);
    Wait(g, Between(g, 200, 500));
}

void RandomClick(Gen& g) {
    static constexpr int kMasks[] = {1, 1, 1, 3, 4, 5, 6, 7};   // never 2: see UseMenu
    Click(g, AnyCoordinate(g, 640), AnyCoordinate(g, 480), kMasks[Below(g, 8)], Between(g, 5, 300));
}

void Keys(Gen& g) {
    for (int n = Between(g, 1, 4); n > 0; n--) {
        Key(g, Chance(g, 40) ? 'b' : static_cast<char>(Between(g, 33, 126)));
        Wait(g, Between(g, 0, 50));
    }
}

void Moves(Gen& g) {
    for (int n = Between(g, 2, 10); n > 0; n--) {
        Mouse(g, AnyCoordinate(g, 640), AnyCoordinate(g, 480), 0);
        Wait(g, Between(g, 5, 200));
    }
}

std::string LoopLine(Gen& g) {
    switch (Below(g, 20)) {
        case 0: case 1: return "CREATEWINDOW Soak " + std::to_string(Between(g, 1, 5));
        case 2: case 3: case 4: return "SAYIN " + std::to_string(Between(g, 0, 9)) + " " + Text(g, Between(g, 0, 70));
        case 5: return "SAYIN " + std::to_string(Between(g, 1, 9));   // no text: an error
        case 6: return "SAY " + Text(g, Between(g, 1, 40));
        case 7: return "SAY " + Text(g, Between(g, 76, 251));          // partly off the screen
        case 8: return "MSGBOX";
        case 9: return "MIN " + std::to_string(Between(g, 0, 11));
        case 10: case 11: case 12: case 18: return "DEL " + std::to_string(Between(g, 1, 10));
        case 13: return Chance(g, 50) ? "READ missing.app" : "READ .";
        case 14: return "READ empty.app";
        case 15: return Chance(g, 50) ? "SHOWBAR" : "HIDEBAR";
        case 16: return "\"SAY quoted, with a comma\"";
        case 17: return "CREATEWINDOW " + Text(g, Between(g, 60, 300));
        default: return Chance(g, 50) ? "" : "not a command, and a second item";
    }
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

void WriteScripts(Gen& g) {
    // The loop reads itself first: that READ has just left the queue, so the next
    // round's first command always finds a place, and the loop never dies, however
    // full the queue gets (holding a minimise button queues a MIN on every pass).
    std::vector<std::string> loop = {"READ loop.app", "BEEP"};
    for (int i = 2; i < kLoopLines; i++) loop.push_back(LoopLine(g));
    loop.insert(loop.begin() + Between(g, 2, kLoopLines - 1), "READ fill.app");
    // Once a round every window is closed, so that the table fills up again each time.
    std::vector<std::string> fill;
    for (int slot = 1; slot <= 10; slot++) fill.push_back("DEL " + std::to_string(slot));
    fill.push_back("CREATEWINDOW Fill");
    for (int i = 1; i < kFillLines; i++) fill.push_back("SAYIN " + std::to_string(Between(g, 1, 9)) + " fill " + std::to_string(i));
    g.plan->files = {
        {"start.app", Lines({"CREATEWINDOW Soak", "SAYIN 2 The soak run has begun", "SHOWBAR", "READ loop.app"})},
        {"loop.app", Lines(loop)},
        {"fill.app", Lines(fill)},
        {"empty.app", ""},
    };
}

}  // namespace

SoakPlan MakeSoakPlan(uint64_t seed, int64_t untilMs) {
    SoakPlan plan;
    Gen g{seed, kStartUpMs, &plan};
    WriteScripts(g);
    while (g.timeMs < untilMs) {
        switch (Below(g, 16)) {
            case 0: case 1: case 2: TitleButton(g); break;
            case 3: case 4: Drag(g); break;
            case 5: case 6: UseMenu(g); break;
            case 7: case 8: UseTaskbar(g); break;
            case 9: Click(g, AnyCoordinate(g, 640), AnyCoordinate(g, 480), 3, Between(g, 5, 40)); break;   // logo
            case 10: Keys(g); break;
            case 11: case 12: RandomClick(g); break;
            case 13: Moves(g); break;
            default: Wait(g, Between(g, 200, 3000)); break;
        }
        plan.actions++;
    }
    return plan;
}

}  // namespace fuzz
