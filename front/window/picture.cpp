// Finds the changed rectangle of the screen row by row, and enlarges screen and pointer into 32-bit pixels.
#include "front/window/picture.h"

#include <algorithm>
#include <cstring>

#include "front/core/pointer.h"
#include "pc/machine.h"

namespace front {

namespace {

// The first and one past the last column where two rows differ, in words of eight pixels
// first; (0, 0) when they are the same.
void DifferingColumns(const uint8_t* a, const uint8_t* b, int& from, int& to) {
    constexpr int kWord = 8;
    // The word loops step eight columns at a time from either edge, so the row width must be a
    // multiple of kWord or a read would run past the row. Rows differing only at column 13 leave
    // the word loops at 8 and 16, and the byte loops narrow that to 13 and 14.
    int left = 0, right = pc::kScreenWidth;
    auto word = [](const uint8_t* p, int at) {
        uint64_t w;
        std::memcpy(&w, p + at, sizeof w);
        return w;
    };
    while (left < right && word(a, left) == word(b, left)) left += kWord;
    while (right > left && word(a, right - kWord) == word(b, right - kWord)) right -= kWord;
    while (left < right && a[left] == b[left]) left++;
    while (right > left && a[right - 1] == b[right - 1]) right--;
    from = left;
    to = right;
}

}  // namespace

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that merely touch share no pixel and count as empty, so no zero or negative size
    // gets out.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

ScreenRect Join(const ScreenRect& a, const ScreenRect& b) {
    // An empty rectangle's position must not stretch the result, so the other is returned as it
    // is.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Each change is reported once: the copy is brought level here, so a caller that doesn't draw the
// returned rectangle loses it until a whole update.
ScreenRect UpdateScreenCopy(ScreenCopy& copy, bool whole) {
    const pc::Machine& m = pc::M();
    if (whole) {
        std::memcpy(copy, m.pixels, sizeof copy);
        return kWholeScreen;
    }
    int top = -1, bottom = -1, left = pc::kScreenWidth, right = 0;
    for (int y = 0; y < pc::kScreenHeight; y++) {
        // Past this test the row is known to differ, so the span found below is never empty.
        if (std::memcmp(copy[y], m.pixels[y], pc::kScreenWidth) == 0) continue;
        int from, to;
        DifferingColumns(copy[y], m.pixels[y], from, to);
        std::memcpy(copy[y] + from, m.pixels[y] + from, static_cast<size_t>(to - from));
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, from);
        right = std::max(right, to);
    }
    if (top < 0) return {};
    // bottom is the last changed row but right is one past the last column, hence the lone + 1.
    // Changes at column 5 of row 10 and column 40 of row 12 give {5, 10, 36, 3}.
    return {left, top, right - left, bottom - top + 1};
}

// The top and bottom strips take the full width and the side strips only the rows between, so none
// overlap. A strip may come out with no area, which callers must skip.
void BorderRects(const Placement& p, int outW, int outH, ScreenRect out[4]) {
    int top = std::max(0, p.y), bottom = std::min(outH, p.y + p.height);
    out[0] = {0, 0, outW, top};
    out[1] = {0, bottom, outW, outH - bottom};
    out[2] = {0, top, std::max(0, p.x), bottom - top};
    out[3] = {p.x + p.width, top, outW - (p.x + p.width), bottom - top};
}

bool Smoothed(const Placement& place) { return place.width != pc::kScreenWidth * place.prescale; }

ScreenRect PointerRect(const Frame& frame) {
    if (!frame.pointer) return {};
    return Intersect({frame.x, frame.y, kPointerWidth, kPointerHeight}, kWholeScreen);
}

// The target's first byte is the screen's top left corner, not r's, and r must lie within the
// screen.
void DrawScreenPart(const ScreenCopy& copy, const ScreenRect& r, int scale, const Colours& colours, Pixels out) {
    const size_t rowBytes = static_cast<size_t>(r.w) * scale * sizeof(uint32_t);
    for (int y = r.y; y < r.y + r.h; y++) {
        uint8_t* line = out.first + static_cast<size_t>(y) * scale * out.pitch + static_cast<size_t>(r.x) * scale * 4;
        auto* px = reinterpret_cast<uint32_t*>(line);
        const uint8_t* src = copy[y] + r.x;
        if (scale == 1) {
            for (int x = 0; x < r.w; x++) px[x] = colours.palette[src[x] & 15];
        } else {
            for (int x = 0; x < r.w; x++) {
                uint32_t c = colours.palette[src[x] & 15];
                for (int i = 0; i < scale; i++) *px++ = c;
            }
        }
        // The finished line is repeated for the rest of its scaled row, only as wide as r, leaving
        // neighbouring pixels alone.
        for (int i = 1; i < scale; i++) std::memcpy(line + static_cast<size_t>(i) * out.pitch, line, rowBytes);
    }
}

void DrawPointerPart(int x, int y, const ScreenRect& r, int scale, const Colours& colours, Pixels out) {
    ScreenRect part = Intersect({x, y, kPointerWidth, kPointerHeight}, Intersect(r, kWholeScreen));
    for (int sy = part.y; sy < part.y + part.h; sy++)
        for (int sx = part.x; sx < part.x + part.w; sx++) {
            uint8_t p = PointerPixel(sx - x, sy - y);
            // Transparent pixels keep what the target holds, so the screen beneath must be drawn
            // first.
            if (p == 0) continue;
            uint32_t c = p == 1 ? colours.outline : colours.fill;
            for (int j = 0; j < scale; j++) {
                auto* px = reinterpret_cast<uint32_t*>(out.first + (static_cast<size_t>(sy) * scale + j) * out.pitch) +
                           static_cast<size_t>(sx) * scale;
                for (int i = 0; i < scale; i++) px[i] = c;
            }
        }
}

}  // namespace front
