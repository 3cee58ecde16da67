// Window manager: the window and text-line tables, painting and stacking, closing, minimising and dragging.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/numbers.h"
#include "base/state.h"
#include "screen/palette.h"

constexpr int kWindowSlots = 10;
constexpr int kLineSlots = 50;
constexpr int kTopLayer = 1;   // the active window's layer; 0 marks a free slot
// New windows start on the back layer and are then activated; a window pushed further
// back than it is not painted.
constexpr int kBackLayer = 10;
// The colour of every text line the shell adds to a window.
constexpr double kTextLineColour = kBrown;
constexpr double kLineIndent = 3;   // a text line's distance from its window's left edge

struct WindowRecord {
    int16_t left = 0, top = 0, height = 0, width = 0;
    int16_t layer = 0;       // 0 free, 1 topmost, larger further back
    int16_t shown = 0;       // 1 on the desktop, 0 minimised
    Text255 title;
    int16_t nextLineY = 0;   // offset from top of the next line to be added
};

struct TextLineRecord {
    int16_t dx = 0, dy = 0, colour = 0;
    Text255 text;
    int16_t owner = 0;       // window slot, 0 free
};

// Checked access to the tables: the slot number is rounded halves to even, and a
// number outside 1..kWindowSlots (1..kLineSlots) gives nullptr.
WindowRecord* WindowSlot(double slot);
TextLineRecord* LineSlot(double slot);
// The next line of a window slot after line slot *slot (start at 0), which it moves past
// that line; nullptr when there is none. Each owner is read when the scan reaches it, so
// a line given or taken while an earlier one was drawn counts as it stands then.
const TextLineRecord* NextLineOf(double window, int* slot);
void ResetWindowTables();

// Tables
void CreateWindow(double left, double top, double width, double height, double layer, std::string_view title);
void AddTextLine(double colour, std::string_view text, double window);
double FindWindowByTitle(std::string_view title);
double HighestUsedSlot();

// Painting and stacking
void PaintWindow(double slot);
void PaintAllWindows();
void ActivateWindow(double slot);
void ClearDesktop();
void RedrawDesktop();
void RepaintOtherWindows(double slot);

// Closing, minimising and moving
void CloseWindow(double slot);
void MinimiseWindow(double slot);
void DragWindow(double slot);
void HoldToDrag(double slot);
