// The virtual PC's graphics and text hardware: clipped drawing, planar blocks and text cells.
#pragma once
#include <cstdint>

#include "pc/put_mode.h"

namespace pc {

// All coordinates are whole pixels; corners are inclusive and may come in any order.
// Lines, boxes, filled boxes and circles are clipped to the screen.
void ClearPixels(int colour);
void PlotLine(int x1, int y1, int x2, int y2, int colour);
void PlotBox(int x1, int y1, int x2, int y2, int colour);
void PlotFilledBox(int x1, int y1, int x2, int y2, int colour);
void PlotCircle(int cx, int cy, int radius, int colour);

// Block buffers hold a header of two 16-bit numbers (width, height) and then four
// bit-planes of ceil(w / 8) bytes for each row.
int BlockBytes(int width, int height);
void ClearBlock(uint8_t* buffer, int capacity);               // the empty block
int BlockWidth(const uint8_t* buffer);
int BlockHeight(const uint8_t* buffer);
// Copies the rectangle (already ordered, wholly on screen) into the buffer.
void StoreBlock(int x1, int y1, int x2, int y2, uint8_t* buffer);
// Draws the block with its top-left corner at (x, y); the caller checks it fits.
void LoadBlock(int x, int y, const uint8_t* buffer, PutMode mode);

// Lays `count` character cells side by side over the screen by exclusive-or, the first
// cell's top-left corner at (x, y); the caller checks that they lie on the screen. Each
// glyph pixel combines the colour with the screen, every other pixel stays as it was.
void XorTextCells(int x, int y, const char* text, int count, int colour);

// The widest vector units the primitives may use, where the processor has them: 0 the
// baseline, 1 AVX2, 2 AVX-512 (the default). Every width draws the same pixels; tests
// hold the narrower ones against each other on processors that have them all.
constexpr int kWidestVectors = 2;
void LimitVectorUnits(int widest);

// Pixel traffic since the counts were last cleared: every pixel a primitive stores, and
// every pixel it reads back (block captures, exclusive-or puts). Benchmarks compare the
// drawing with plain memory writes of the same size; nothing in the shell reads them.
struct PixelTraffic {
    uint64_t written = 0;
    uint64_t read = 0;
};
PixelTraffic& Traffic();

// Prints one character into a text cell (1-based row and column) in a colour:
// glyph pixels in the colour, the rest of the cell black.
void PrintCell(int row, int column, unsigned char code, int colour);

}  // namespace pc
