// The machine's screen as the window draws it: what changed since it was last drawn, enlarged into 32-bit pixels, the pointer over it.
#pragma once
#include <cstdint>

#include "front/window/fit.h"
#include "pc/measures.h"

namespace front {

// A rectangle of pixels, on the screen unless said otherwise; empty when w or h is 0.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b);
// The smallest rectangle holding both (an empty one adds nothing).
ScreenRect Join(const ScreenRect& a, const ScreenRect& b);

constexpr ScreenRect kWholeScreen{0, 0, pc::kScreenWidth, pc::kScreenHeight};

// The screen as the window last drew it.
using ScreenCopy = uint8_t[pc::kScreenHeight][pc::kScreenWidth];

// Brings the copy up to date with the machine's screen; returns the smallest rectangle
// that holds every pixel that differed (all of them when whole).
ScreenRect UpdateScreenCopy(ScreenCopy& copy, bool whole);

// What a present shows: the picture's place in the output, the pointer with its hot spot
// at (x, y) on the screen when shown, and whether everything must be drawn again (the
// borders too: after the window was exposed, resized or changed its fit).
struct Frame {
    Placement place;
    bool pointer = false;
    int x = 0, y = 0;
    bool whole = false;
};
// The four black borders around the picture in an output of the given size (some empty).
void BorderRects(const Placement& place, int outputWidth, int outputHeight, ScreenRect out[4]);
// Whether the picture is smoothed from its whole-number enlargement (the sharp fit).
bool Smoothed(const Placement& place);
// The pointer's rectangle on the screen (clipped to it), empty when it is not shown.
ScreenRect PointerRect(const Frame& frame);

// 32-bit pixels, as a surface or a locked texture holds them: the first pixel and the
// bytes from one row to the next.
struct Pixels {
    uint8_t* first = nullptr;
    int pitch = 0;
};
// The sixteen colours and the pointer's two, in one 32-bit pixel format.
struct Colours {
    uint32_t palette[pc::kColours] = {};
    uint32_t outline = 0, fill = 0;
};

// Draws the copy's pixels of the rectangle, each as a scale x scale block, into a picture
// whose screen pixel (0, 0) is at out.first.
void DrawScreenPart(const ScreenCopy& copy, const ScreenRect& r, int scale, const Colours& colours, Pixels out);
// Draws the part of the pointer (hot spot at x, y) that lies within the rectangle.
void DrawPointerPart(int x, int y, const ScreenRect& r, int scale, const Colours& colours, Pixels out);

}  // namespace front
