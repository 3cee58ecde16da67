// Window manager: the window and text-line tables, painting and stacking, closing, minimising and dragging.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/numbers.h"
#include "base/state.h"
#include "screen/palette.h"

// The tables themselves, their records and sizes are part of the shell's state (base/state.h).
constexpr int kTopLayer = 1;   // the active window's layer; 0 marks a free slot
// New windows start on the back layer and are then activated; a window pushed further
// back than it is not painted.
constexpr int kBackLayer = 10;
// The colour of every text line the shell adds to a window.
constexpr double kTextLineColour = kBrown;
constexpr double kLineIndent = 3;   // a text line's distance from its window's left edge

// Checked access to the tables. A slot number is a double, like every number the shell
// computes (it may come from a script as 2.5 or 1e9): it is rounded halves to even, and a
// number outside 1..kWindowSlots (1..kLineSlots) gives nullptr.
WindowRecord* WindowSlot(double slot);
TextLineRecord* LineSlot(double slot);
// The next line of a window slot after line slot *slot (start at 0), which it moves past
// that line; nullptr when there is none. Each owner is read when the scan reaches it, so
// a line given or taken while an earlier one was drawn counts as it stands then.
const TextLineRecord* NextLineOf(double window, int* slot);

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
// The fall only: the MIN command has already marked the window minimised, and repaints after.
void MinimiseWindow(double slot);
void DragWindow(double slot);
void HoldToDrag(double slot);
