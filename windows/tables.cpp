// The window and text-line tables: checked slot access, creation, lines and searches.
#include "base/shell_events.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "windows/windows.h"

namespace {
// The tables by their own names: parts of the shell's one state.
WindowRecord (&windowTable)[kWindowSlots] = shell.windowTable;
TextLineRecord (&lineTable)[kLineSlots] = shell.lineTable;

int SlotIndex(double slot, int size) {
    // A whole slot number in range, by far the most common, needs no rounding.
    if (slot >= 1 && slot <= size && slot == static_cast<int>(slot)) return static_cast<int>(slot) - 1;
    int16_t s;
    if (!FitsInt16(slot, s) || s < 1 || s > size) return -1;
    return s - 1;
}
}  // namespace

WindowRecord* WindowSlot(double slot) {
    int i = SlotIndex(slot, kWindowSlots);
    return i < 0 ? nullptr : &windowTable[i];
}

TextLineRecord* LineSlot(double slot) {
    int i = SlotIndex(slot, kLineSlots);
    return i < 0 ? nullptr : &lineTable[i];
}

const TextLineRecord* NextLineOf(double window, int* slot) {
    if (!WindowSlot(window)) return nullptr;
    // A window slot rounds to a whole 1..kWindowSlots, so owners compare as integers.
    auto owner = static_cast<int16_t>(RoundHalfEven(window));
    while (*slot >= 0 && *slot < kLineSlots) {
        const TextLineRecord& line = lineTable[(*slot)++];
        if (line.owner == owner) return &line;
    }
    return nullptr;
}

namespace {
constexpr double kFirstLineY = 23;      // offset below the top of a window's first line
constexpr double kLineSpacing = 20;
constexpr int kOpeningSteps = 50;       // the opening square grows to 101 x 101 pixels
constexpr int kOpeningWaitCounts = 500;
constexpr double kOpeningColour = kLightGrey;
}  // namespace

void CreateWindow(double left, double top, double width, double height, double layer, std::string_view title) {
    WindowRecord* w = nullptr;
    int slot = 0;
    for (int i = 1; i <= kWindowSlots && !w; i++)
        if (WindowSlot(i)->layer == 0) w = WindowSlot(slot = i);
    if (!w) return;
    StoreInt16(w->left, left);
    StoreInt16(w->top, top);
    StoreInt16(w->height, height);
    StoreInt16(w->width, width);
    StoreInt16(w->layer, layer);
    w->shown = 1;
    w->title.Set(title);
    StoreInt16(w->nextLineY, kFirstLineY);
    // Said once the record is whole, before the opening square is drawn.
    RaiseShellEventAt(ShellEventKind::WindowOpened, slot, w->title.View(), w->left, w->top, w->width, w->height);
    // The square is centred on the window as asked for, before any rounding of the fields.
    double x = (left + width + left) / 2;
    double y = (top + height + top) / 2;
    for (int j = 1; j <= kOpeningSteps; j++) {
        FillBox(x - j, y - j, x + j, y + j, kOpeningColour);
        BusyWait(kOpeningWaitCounts);
    }
}

void AddTextLine(double colour, std::string_view text, double window) {
    WindowRecord* w = WindowSlot(window);
    if (!w) return;   // no such window: nothing to give the line to
    double y = w->nextLineY;
    TextLineRecord* line = nullptr;
    for (int i = 1; i <= kLineSlots && !line; i++)
        if (LineSlot(i)->owner == 0) line = LineSlot(i);
    if (!line) return;
    StoreInt16(line->dx, kLineIndent);
    StoreInt16(line->dy, y);
    StoreInt16(line->colour, colour);
    line->text.Set(text);
    StoreInt16(line->owner, window);
    StoreInt16(w->nextLineY, y + kLineSpacing);
    RaiseShellEvent(ShellEventKind::LineSaid, line->owner, line->text.View());
}

double FindWindowByTitle(std::string_view title) {
    double result = 0;
    for (int i = 1; i <= kWindowSlots; i++) {
        const WindowRecord* w = WindowSlot(i);
        if (w->layer > 0 && w->title.Get() == title) result = i;
    }
    return result;
}

double HighestUsedSlot() {
    double result = 0;
    for (int i = 1; i <= kWindowSlots; i++)
        if (WindowSlot(i)->layer > 0) result = i;
    return result;
}
