// Graphics hardware of the virtual PC: clipped primitives and planar block transfers.
#include "pc/video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc/machine.h"
#include "pc/video_words.h"

#ifdef TIVORA_ASAN
#include <sanitizer/asan_interface.h>

#include <cstdio>
#endif

namespace pc {

using namespace words;

#ifdef TIVORA_ASAN
namespace {

[[noreturn]] void StopOnBadRange(const char* what) {
    std::fprintf(stderr, "pixel hardware: %s outside its memory\n", what);
    std::abort();
}

}  // namespace

void words::CheckBuffer(const void* first, size_t bytes) {
    if (void* bad = __asan_region_is_poisoned(const_cast<void*>(first), bytes)) {
        __asan_describe_address(bad);
        StopOnBadRange("a block buffer");
    }
}

void words::CheckScreenRect(int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > kScreenWidth || y + h > kScreenHeight)
        StopOnBadRange("a screen rectangle");
}
#endif

namespace {

// Multiplying the low bits of eight pixel bytes by this gathers pixel i's bit into bit
// 63 - i; the products never overlap, so no carry disturbs the top byte.
constexpr uint64_t kGather = 0x8040201008040201ULL;

// One bit-plane byte of eight pixels: bit 7 - i is bit `plane` of pixel i.
TIVORA_RANGE_CHECKED inline uint8_t PlaneByte(uint64_t pixels, int plane) {
    return static_cast<uint8_t>((((pixels >> plane) & kLowBits) * kGather) >> 56);
}

// Eight pixels from the four plane bytes at one position of a block row.
TIVORA_RANGE_CHECKED inline uint64_t PixelsOf(const uint8_t* planeRow, int rowBytes, int k) {
    return kSpread.word[planeRow[k]] | kSpread.word[planeRow[rowBytes + k]] << 1 | kSpread.word[planeRow[2 * rowBytes + k]] << 2 |
           kSpread.word[planeRow[3 * rowBytes + k]] << 3;
}

// Single pixels of one primitive: the screen is looked up once and the pixels are
// counted locally, so that each pixel costs only its test and its store.
struct Dots {
    uint8_t (*screen)[kScreenWidth];
    uint8_t colour;
    uint64_t count;
};

inline Dots StartDots(int colour) { return Dots{M().pixels, static_cast<uint8_t>(colour & 15), 0}; }
inline void EndDots(const Dots& d) { traffic.written += d.count; }

inline void Plot(Dots& d, int x, int y) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
        d.screen[y][x] = d.colour;
        d.count++;
    }
}

// Kept out of line on purpose: inlined, the compiler sees the row's length is small and
// expands the fill into a string instruction that is several times slower than memset.
[[gnu::noinline]] void FillBytes(uint8_t* first, size_t count, int colour) {
    std::memset(first, colour, count);
    traffic.written += count;
}

// Rows top..bottom (already on screen) from x1 to x2, clipped at the sides. Whole rows
// lie next to each other in the screen memory, so they are filled in one go.
void FillRows(int top, int bottom, int x1, int x2, int colour) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    if (x1 > x2 || top > bottom) return;
    size_t width = static_cast<size_t>(x2 - x1 + 1);
    uint8_t* row = &M().pixels[top][x1];
    if (width == kScreenWidth) return FillBytes(row, width * static_cast<size_t>(bottom - top + 1), colour & 15);
    // A call per row costs more than the row itself for window-sized boxes.
    if (FillRowsWide(row, static_cast<int>(width), bottom - top + 1, colour & 15)) return;
    for (int y = top; y <= bottom; y++, row += kScreenWidth) FillBytes(row, width, colour & 15);
}

// Column x from y1 to y2 (in order), clipped to the screen: what plotting each of its
// points would draw, without testing every point.
void Column(int x, int y1, int y2, int colour) {
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kScreenHeight - 1);
    if (x < 0 || x >= kScreenWidth || y1 > y2) return;
    uint8_t* p = &M().pixels[y1][x];
    uint8_t c = static_cast<uint8_t>(colour & 15);
    for (int y = y1; y <= y2; y++, p += kScreenWidth) *p = c;
    traffic.written += static_cast<uint64_t>(y2 - y1 + 1);
}

inline void Span(int y, int x1, int x2, int colour) {
    if (y >= 0 && y < kScreenHeight) FillRows(y, y, x1, x2, colour);
}

}  // namespace

PixelTraffic& Traffic() { return traffic; }

void ClearPixels(int colour) {
    std::memset(M().pixels, colour & 15, sizeof M().pixels);
    traffic.written += sizeof M().pixels;
    Touch();
}

void PlotLine(int x1, int y1, int x2, int y2, int colour) {
    Touch();
    if (y1 == y2) {
        Span(y1, std::min(x1, x2), std::max(x1, x2), colour);
        return;
    }
    if (x1 == x2) return Column(x1, std::min(y1, y2), std::max(y1, y2), colour);   // the steps below, without them
    Dots d = StartDots(colour);
    // Bresenham in 64-bit arithmetic, so far-off 16-bit end points cannot overflow.
    int64_t dx = std::llabs(int64_t{x2} - x1), dy = -std::llabs(int64_t{y2} - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1, y = y1;
    for (;;) {
        Plot(d, x, y);
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    EndDots(d);
}

void PlotBox(int x1, int y1, int x2, int y2, int colour) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    Touch();
    Span(top, left, right, colour);
    Span(bottom, left, right, colour);
    Column(left, top, bottom, colour);
    Column(right, top, bottom, colour);
}

void PlotFilledBox(int x1, int y1, int x2, int y2, int colour) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    Touch();
    FillRows(top, bottom, left, right, colour);
}

void PlotCircle(int cx, int cy, int radius, int colour) {
    Touch();
    radius = std::abs(radius);
    Dots d = StartDots(colour);
    if (radius == 0) {
        Plot(d, cx, cy);
        return EndDots(d);
    }
    // Midpoint circle: eight symmetric points per step.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        Plot(d, cx + x, cy + y); Plot(d, cx - x, cy + y);
        Plot(d, cx + x, cy - y); Plot(d, cx - x, cy - y);
        Plot(d, cx + y, cy + x); Plot(d, cx - y, cy + x);
        Plot(d, cx + y, cy - x); Plot(d, cx - y, cy - x);
        y++;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            x--;
            err += 2 * (y - x) + 1;
        }
    }
    EndDots(d);
}

int BlockBytes(int width, int height) { return 4 + 4 * height * ((width + 7) / 8); }

void ClearBlock(uint8_t* buffer, int capacity) { std::memset(buffer, 0, static_cast<size_t>(std::min(capacity, 4))); }

int BlockWidth(const uint8_t* b) { return b[0] | (b[1] << 8); }
int BlockHeight(const uint8_t* b) { return b[2] | (b[3] << 8); }

TIVORA_RANGE_CHECKED void StoreBlock(int x1, int y1, int x2, int y2, uint8_t* b) {
    int w = x2 - x1 + 1, h = y2 - y1 + 1, rowBytes = (w + 7) / 8, whole = w / 8;
    CheckScreenRect(x1, y1, w, h);
    CheckBuffer(b, static_cast<size_t>(BlockBytes(w, h)));
    b[0] = static_cast<uint8_t>(w & 255); b[1] = static_cast<uint8_t>(w >> 8);
    b[2] = static_cast<uint8_t>(h & 255); b[3] = static_cast<uint8_t>(h >> 8);
    traffic.read += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    const auto* screen = M().pixels;
    for (int row = 0; row < h; row++) {
        const uint8_t* src = &screen[y1 + row][x1];
        uint8_t* dst = b + 4 + row * 4 * rowBytes;
        for (int k = 0; k < rowBytes; k++) {
            uint64_t pixels = 0;   // pixels past the block's right edge read as 0
            if (k < whole)
                pixels = LoadWord(src + 8 * k);
            else
                std::memcpy(&pixels, src + 8 * k, static_cast<size_t>(w - 8 * k));
            for (int plane = 0; plane < 4; plane++) dst[plane * rowBytes + k] = PlaneByte(pixels, plane);
        }
    }
}

// Kept scalar: vectorised, the table look-ups become emulated gathers, several times slower.
TIVORA_SCALAR_LOOPS TIVORA_RANGE_CHECKED void LoadBlock(int x, int y, const uint8_t* b, PutMode mode) {
    CheckBuffer(b, 4);
    int w = BlockWidth(b), h = BlockHeight(b), rowBytes = (w + 7) / 8, whole = w / 8, rest = w - 8 * whole;
    CheckBuffer(b, static_cast<size_t>(BlockBytes(w, h)));
    CheckScreenRect(x, y, w, h);
    Touch();
    traffic.written += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (mode == PutMode::ExclusiveOr) traffic.read += static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    auto* screen = M().pixels;
    for (int row = 0; row < h; row++) {
        uint8_t* dst = &screen[y + row][x];
        const uint8_t* src = b + 4 + row * 4 * rowBytes;
        if (mode == PutMode::Copy) {
            for (int k = 0; k < whole; k++) StoreWord(dst + 8 * k, PixelsOf(src, rowBytes, k));
        } else {
            for (int k = 0; k < whole; k++) StoreWord(dst + 8 * k, LoadWord(dst + 8 * k) ^ PixelsOf(src, rowBytes, k));
        }
        if (rest > 0) {   // only the pixels inside the block are touched
            uint64_t pixels = PixelsOf(src, rowBytes, whole);
            uint8_t* last = dst + 8 * whole;
            for (int i = 0; i < rest; i++, pixels >>= 8)
                last[i] = static_cast<uint8_t>(mode == PutMode::Copy ? pixels & 255 : last[i] ^ (pixels & 255));
        }
    }
}

}  // namespace pc
