// Taskbar painting: the strip, the sunken clock box, one button per used window, and the clock text.
#include <string>

#include "base/numbers.h"
#include "base/state.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kTextColour = kWhite;  // laid on by exclusive-or: dark grey on the grey strip

// The strip: a grey top row, a white row under it, and a grey band to the bottom edge.
constexpr double kStripTop = kTaskbarTop;

// The clock box at the right end, and where its text goes.
constexpr double kClockLeft = 570, kClockTop = 461, kClockRight = 638, kClockBottom = 476;
constexpr double kClockTextX = 575, kClockTextY = 461;

// Buttons: the k-th starts at 1 + 100 (k - 1), spans 99 pixels and rows 461 to 478.
constexpr double kFirstButtonX = 1;
constexpr double kButtonSpan = 98;
constexpr double kButtonTop = 461, kButtonBottom = 478;
constexpr double kButtonTextInset = 2, kButtonTextY = 463;
constexpr size_t kButtonTitleChars = 12;

// Every window slot can have a button, so the button map never runs out of places.
static_assert(kTaskbarButtons >= kWindowSlots);

// Midday and the hour that the time of day gives in the last half second of the day.
constexpr int kNoon = 12;
constexpr int kDayHours = 24;

// One button's frame: an outer box, an inner box, and the two light edges top and left.
// The raised and the sunken look differ only in their colours.
void DrawButtonFrame(double bx, double inner, double outerLight, double innerLight) {
    DrawBox(bx, kButtonTop, bx + kButtonSpan, kButtonBottom, kBlack);
    DrawBox(bx + 1, kButtonTop + 1, bx + kButtonSpan - 1, kButtonBottom - 1, inner);
    DrawLine(bx, kButtonTop, bx + kButtonSpan, kButtonTop, outerLight);
    DrawLine(bx, kButtonTop, bx, kButtonBottom, outerLight);
    DrawLine(bx + 1, kButtonTop + 1, bx + kButtonSpan - 1, kButtonTop + 1, innerLight);
    DrawLine(bx + 1, kButtonTop + 1, bx + 1, kButtonBottom - 2, innerLight);
}

// The characters of a text from position `from` (0-based), at most n of them; none past its end.
std::string Part(const std::string& text, size_t from, size_t n) {
    return from < text.size() ? text.substr(from, n) : std::string();
}
}  // namespace

void PaintTaskbar() {
    DrawLine(0, kStripTop, kScreenRight, kStripTop, kLightGrey);
    DrawLine(0, kStripTop + 1, kScreenRight, kStripTop + 1, kWhite);
    FillBox(0, kStripTop + 2, kScreenRight, kScreenBottom, kLightGrey);
    // Dark top and left, white bottom and right: the clock box looks sunken.
    DrawBox(kClockLeft, kClockTop, kClockRight, kClockBottom, kDarkGrey);
    DrawLine(kClockLeft, kClockBottom, kClockRight, kClockBottom, kWhite);
    DrawLine(kClockRight, kClockBottom, kClockRight, kClockTop, kWhite);
    DrawText(kClockTextX, kClockTextY, kTextColour, ClockText());
    // The buttons come after the clock, so the sixth and seventh cover part of it. They
    // are drawn even past the right edge: the screen clips them, and a title that does
    // not fit is an error for the trap. Each slot is read afresh, since a failing title
    // runs a pass of the main loop that may change the table.
    double bx = kFirstButtonX;
    int k = 0;
    for (int s = 1; s <= kWindowSlots; s++) {
        const WindowRecord* w = WindowSlot(s);
        if (!(w->layer > 0)) continue;
        k++;
        desk.taskbarSlots[k] = static_cast<float>(s);
        DrawButtonFrame(bx, kDarkGrey, kWhite, kLightGrey);
        if (w->layer == kTopLayer) DrawButtonFrame(bx, kWhite, kLightGrey, kDarkGrey);
        DrawText(bx + kButtonTextInset, kButtonTextY, kTextColour, Part(w->title.Get(), 0, kButtonTitleChars));
        bx += kTaskbarButtonPitch;
    }
    for (int n = k + 1; n <= kTaskbarButtons; n++) desk.taskbarSlots[n] = 0;
}

int TaskbarTitlesOffScreen() {
    double bx = kFirstButtonX;
    int off = 0;
    for (int s = 1; s <= kWindowSlots; s++) {
        const WindowRecord* w = WindowSlot(s);
        if (!(w->layer > 0)) continue;
        if (!TextShowsAt(bx + kButtonTextInset, kButtonTextY, Part(w->title.Get(), 0, kButtonTitleChars).size())) off++;
        bx += kTaskbarButtonPitch;
    }
    return off;
}

// "9:05 AM", "12:30 PM": hours without a leading zero, minutes as the time of day has
// them, seconds dropped.
std::string ClockText() {
    std::string time = TimeOfDayText();
    int h = static_cast<int>(ReadNumber(Part(time, 0, 2)));
    std::string mm = Part(time, 3, 2);
    if (h == kDayHours) h = 0;
    const char* suffix = h < kNoon ? "AM" : "PM";
    int shown = h;
    if (h == 0 || h == kNoon) shown = kNoon;
    else if (h > kNoon) shown = h - kNoon;
    return std::to_string(shown) + ":" + mm + " " + suffix;
}
