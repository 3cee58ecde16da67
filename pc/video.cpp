// Graphics hardware of the virtual PC: clipped primitives, planar block transfers, text cells.
#include "pc/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/font.h"
#include "pc/machine.h"

namespace pc {

namespace {

inline void Plot(int x, int y, int colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
        M().pixels[y][x] = static_cast<uint8_t>(colour & 15);
}

inline void Span(int y, int x1, int x2, int colour) {
    if (y < 0 || y >= kScreenHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    if (x1 > x2) return;
    std::memset(&M().pixels[y][x1], colour & 15, static_cast<size_t>(x2 - x1 + 1));
}

inline void Touch() { M().screenVersion++; }

}  // namespace

void ClearPixels(int colour) {
    std::memset(M().pixels, colour & 15, sizeof M().pixels);
    Touch();
}

void PlotLine(int x1, int y1, int x2, int y2, int colour) {
    Touch();
    if (y1 == y2) {
        Span(y1, std::min(x1, x2), std::max(x1, x2), colour);
        return;
    }
    // Bresenham in 64-bit arithmetic, so far-off 16-bit end points cannot overflow.
    int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        Plot(x, y, colour);
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void PlotBox(int x1, int y1, int x2, int y2, int colour) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    Touch();
    Span(top, left, right, colour);
    Span(bottom, left, right, colour);
    for (int y = std::max(top, 0); y <= std::min(bottom, kScreenHeight - 1); y++) {
        Plot(left, y, colour);
        Plot(right, y, colour);
    }
}

void PlotFilledBox(int x1, int y1, int x2, int y2, int colour) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    Touch();
    for (int y = top; y <= bottom; y++) Span(y, left, right, colour);
}

void PlotCircle(int cx, int cy, int radius, int colour) {
    Touch();
    radius = std::abs(radius);
    if (radius == 0) {
        Plot(cx, cy, colour);
        return;
    }
    // Midpoint circle: eight symmetric points per step.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        Plot(cx + x, cy + y, colour); Plot(cx - x, cy + y, colour);
        Plot(cx + x, cy - y, colour); Plot(cx - x, cy - y, colour);
        Plot(cx + y, cy + x, colour); Plot(cx - y, cy + x, colour);
        Plot(cx + y, cy - x, colour); Plot(cx - y, cy - x, colour);
        y++;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            x--;
            err += 2 * (y - x) + 1;
        }
    }
}

int BlockBytes(int width, int height) { return 4 + 4 * height * ((width + 7) / 8); }

void ClearBlock(uint8_t* buffer, int capacity) { std::memset(buffer, 0, static_cast<size_t>(std::min(capacity, 4))); }

int BlockWidth(const uint8_t* b) { return b[0] | (b[1] << 8); }
int BlockHeight(const uint8_t* b) { return b[2] | (b[3] << 8); }

void StoreBlock(int x1, int y1, int x2, int y2, uint8_t* b) {
    int w = x2 - x1 + 1, h = y2 - y1 + 1, rowBytes = (w + 7) / 8;
    b[0] = static_cast<uint8_t>(w & 255); b[1] = static_cast<uint8_t>(w >> 8);
    b[2] = static_cast<uint8_t>(h & 255); b[3] = static_cast<uint8_t>(h >> 8);
    uint8_t* planes = b + 4;
    std::memset(planes, 0, static_cast<size_t>(4 * h * rowBytes));
    for (int row = 0; row < h; row++) {
        const uint8_t* src = &M().pixels[y1 + row][x1];
        for (int plane = 0; plane < 4; plane++) {
            uint8_t* dst = planes + (row * 4 + plane) * rowBytes;
            for (int i = 0; i < w; i++)
                if (src[i] & (1 << plane)) dst[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
        }
    }
}

void LoadBlock(int x, int y, const uint8_t* b, PutMode mode) {
    int w = BlockWidth(b), h = BlockHeight(b), rowBytes = (w + 7) / 8;
    const uint8_t* planes = b + 4;
    Touch();
    for (int row = 0; row < h; row++) {
        uint8_t* dst = &M().pixels[y + row][x];
        for (int i = 0; i < w; i++) {
            int colour = 0;
            for (int plane = 0; plane < 4; plane++)
                if (planes[(row * 4 + plane) * rowBytes + (i >> 3)] & (0x80 >> (i & 7))) colour |= 1 << plane;
            dst[i] = static_cast<uint8_t>(mode == PutMode::Copy ? colour : (dst[i] ^ colour));
        }
    }
}

void PrintCell(int row, int column, unsigned char code, int colour) {
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
    const uint8_t* glyph = GlyphRows(code);
    int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
    for (int r = 0; r < kCellHeight; r++) {
        uint8_t* dst = &M().pixels[y0 + r][x0];
        for (int i = 0; i < kCellWidth; i++) dst[i] = static_cast<uint8_t>((glyph[r] & (0x80 >> i)) ? colour : 0);
    }
    Touch();
}

}  // namespace pc
