// Graphics hardware of the virtual PC: clipped primitives, planar block transfers, text cells.
#include "pc/video.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "pc/font.h"
#include "pc/machine.h"
#include "pc/sanitized.h"

// Where the host has AVX2 and the build is not sanitized (which is not about speed),
// text and narrow fills are also done with it, chosen when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(TIVORA_ASAN)
#define TIVORA_AVX2_PATHS 1
#define TIVORA_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif

#ifdef TIVORA_ASAN
#include <sanitizer/asan_interface.h>

#include <cstdio>
#endif

namespace pc {

// Eight pixels are handled as one 64-bit word, leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian host");
static_assert(kCellWidth == 8 && kGlyphWidth == 8, "a text cell row is one pixel word");

#if defined(__GNUC__) && !defined(__clang__)
#define TIVORA_SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define TIVORA_SCALAR_LOOPS
#endif

// In sanitized builds the pixel-word loops are not checked access by access, which made
// them most of a sanitized run's time. Instead each call checks the whole of what it will
// touch before the first byte: the caller's buffer against AddressSanitizer's map, and
// the rectangle against the screen, which the per-access checks could not do (the screen
// lies inside the machine's state, not in a block of its own). Within those bounds the
// loops' index arithmetic cannot overflow, so they skip the undefined-behaviour checks too.
#ifdef TIVORA_ASAN
#define TIVORA_RANGE_CHECKED __attribute__((no_sanitize("address", "undefined")))
#else
#define TIVORA_RANGE_CHECKED
#endif

namespace {

PixelTraffic traffic;

#ifdef TIVORA_ASAN
[[noreturn]] void StopOnBadRange(const char* what) {
    std::fprintf(stderr, "pixel hardware: %s outside its memory\n", what);
    std::abort();
}
#endif

// The caller's `bytes` bytes from `first` must all be addressable.
inline void CheckBuffer(const void* first, size_t bytes) {
#ifdef TIVORA_ASAN
    if (void* bad = __asan_region_is_poisoned(const_cast<void*>(first), bytes)) {
        __asan_describe_address(bad);
        StopOnBadRange("a block buffer");
    }
#else
    (void)first, (void)bytes;
#endif
}

// The rectangle from (x, y), w by h pixels, must lie on the screen.
inline void CheckScreenRect(int x, int y, int w, int h) {
#ifdef TIVORA_ASAN
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > kScreenWidth || y + h > kScreenHeight)
        StopOnBadRange("a screen rectangle");
#else
    (void)x, (void)y, (void)w, (void)h;
#endif
}

// A row of a plane, or of a glyph, holds 8 pixels per byte, the leftmost in bit 7.
// MakeSpread(v).word[b] is that byte as 8 pixel bytes, v where the bit is set and 0
// where it is not, leftmost first. A plain array member, so that the pixel loops index
// it directly rather than through a library call the sanitizer would check.
struct SpreadTable {
    uint64_t word[256];
};
constexpr SpreadTable MakeSpread(uint64_t set) {
    SpreadTable t{};
    for (int b = 0; b < 256; b++)
        for (int i = 0; i < 8; i++)
            if (b & (0x80 >> i)) t.word[b] |= set << (8 * i);
    return t;
}
constexpr SpreadTable kSpread = MakeSpread(1);    // bytes of 0 or 1
constexpr SpreadTable kMask = MakeSpread(0xFF);   // bytes of 0 or 255

constexpr uint64_t kLowBits = 0x0101010101010101ULL;
// A colour in every byte of a pixel word; with kMask it paints a glyph row in one step.
inline uint64_t ColourWord(int colour) {
    return static_cast<uint64_t>(static_cast<uint8_t>(colour)) * kLowBits;
}
// Multiplying the low bits of eight pixel bytes by this gathers pixel i's bit into bit
// 63 - i; the products never overlap, so no carry disturbs the top byte.
constexpr uint64_t kGather = 0x8040201008040201ULL;

TIVORA_RANGE_CHECKED inline uint64_t LoadWord(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

TIVORA_RANGE_CHECKED inline void StoreWord(uint8_t* p, uint64_t w) { std::memcpy(p, &w, 8); }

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

int vectorLimit = kWidestVectors;   // see LimitVectorUnits

#ifdef TIVORA_AVX2_PATHS
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && vectorLimit >= 1;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has && vectorLimit >= 2;
}

// Rows of at least 64 pixels, with 64-byte vectors where the processor has them.
__attribute__((target("avx512f"))) void FillRowsAvx512(uint8_t* row, int width, int rows, int colour) {
    const __m512i fill = _mm512_set1_epi8(static_cast<char>(colour));
    for (int y = 0; y < rows; y++, row += kScreenWidth) {
        // One store at each end, and aligned ones between, so none but those two spans
        // two cache lines.
        uint8_t* end = row + width;
        _mm512_storeu_si512(row, fill);
        uint8_t* p = row + (64 - reinterpret_cast<uintptr_t>(row) % 64);
        for (; p + 64 <= end; p += 64) _mm512_store_si512(p, fill);
        _mm512_storeu_si512(end - 64, fill);
    }
    traffic.written += static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
}

// Rows of at least 32 pixels: whole vectors, the last one ending at the row's end.
TIVORA_AVX2 void FillRowsAvx2(uint8_t* row, int width, int rows, int colour) {
    const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
    for (int y = 0; y < rows; y++, row += kScreenWidth) {
        for (int i = 0; i + 32 <= width; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), fill);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + width - 32), fill);
    }
    traffic.written += static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
}
#endif

// Rows top..bottom (already on screen) from x1 to x2, clipped at the sides. Whole rows
// lie next to each other in the screen memory, so they are filled in one go.
void FillRows(int top, int bottom, int x1, int x2, int colour) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    if (x1 > x2 || top > bottom) return;
    size_t width = static_cast<size_t>(x2 - x1 + 1);
    uint8_t* row = &M().pixels[top][x1];
    if (width == kScreenWidth) return FillBytes(row, width * static_cast<size_t>(bottom - top + 1), colour & 15);
#ifdef TIVORA_AVX2_PATHS
    // A call per row costs more than the row itself for window-sized boxes.
    if (width >= 64 && HasAvx512()) return FillRowsAvx512(row, static_cast<int>(width), bottom - top + 1, colour & 15);
    if (width >= 32 && HasAvx2()) return FillRowsAvx2(row, static_cast<int>(width), bottom - top + 1, colour & 15);
#endif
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

inline void Touch() { M().screenVersion++; }

}  // namespace

PixelTraffic& Traffic() { return traffic; }

void LimitVectorUnits(int widest) { vectorLimit = std::clamp(widest, 0, kWidestVectors); }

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

TIVORA_RANGE_CHECKED void PrintCell(int row, int column, unsigned char code, int colour) {
    if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return;
    const uint8_t* glyph = GlyphRows(code);
    int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
    uint64_t ink = ColourWord(colour);
    auto* screen = M().pixels;
    for (int r = 0; r < kCellHeight; r++) StoreWord(&screen[y0 + r][x0], kMask.word[glyph[r]] & ink);
    traffic.written += kCellWidth * kCellHeight;
    Touch();
}

namespace {

// Every glyph row already spread to eight pixel bytes, 255 where the glyph is set, so a
// cell row costs one load; and the glyphs' own rows, for processors that spread them
// faster than they load. Built from the font on first use (36 KiB).
struct GlyphMasks {
    uint64_t row[256][kGlyphHeight];
    alignas(16) uint8_t bits[256][kGlyphHeight];
};
const GlyphMasks& Masks() {
    static const GlyphMasks masks = [] {
        GlyphMasks m{};
        for (int code = 0; code < 256; code++) {
            const uint8_t* glyph = GlyphRows(static_cast<unsigned char>(code));
            for (int r = 0; r < kGlyphHeight; r++) {
                m.row[code][r] = kMask.word[glyph[r]];
                m.bits[code][r] = glyph[r];
            }
        }
        return m;
    }();
    return masks;
}

// Cells k to count - 1 of the text from the spread rows, four side by side at a time:
// their rows lie next to each other in the screen memory, one vector of 32 pixels.
TIVORA_RANGE_CHECKED void XorCellsFromMasks(uint8_t* first, const char* text, int k, int count, uint64_t ink,
                                            const GlyphMasks& masks) {
    typedef uint64_t Quad __attribute__((vector_size(32)));
    if (k + 3 < count) {   // the ink vector costs a trip through memory without AVX: only when used
        Quad inks = Quad{} + ink;
        for (; k + 3 < count; k += 4) {
            const uint64_t* g0 = masks.row[static_cast<unsigned char>(text[k])];
            const uint64_t* g1 = masks.row[static_cast<unsigned char>(text[k + 1])];
            const uint64_t* g2 = masks.row[static_cast<unsigned char>(text[k + 2])];
            const uint64_t* g3 = masks.row[static_cast<unsigned char>(text[k + 3])];
            uint8_t* cell = first + k * kCellWidth;
            for (int r = 0; r < kCellHeight; r++, cell += kScreenWidth) {
                Quad screen, glyphs = {g0[r], g1[r], g2[r], g3[r]};
                std::memcpy(&screen, cell, sizeof screen);
                screen ^= glyphs & inks;
                std::memcpy(cell, &screen, sizeof screen);
            }
        }
    }
    for (; k < count; k++) {
        const uint64_t* glyph = masks.row[static_cast<unsigned char>(text[k])];
        uint8_t* cell = first + k * kCellWidth;
        for (int r = 0; r < kCellHeight; r++, cell += kScreenWidth) StoreWord(cell, LoadWord(cell) ^ (glyph[r] & ink));
    }
}

#ifdef TIVORA_AVX2_PATHS
// 32 glyph-row bytes, each repeated for the pixel whose bit it tests, laid on at p.
TIVORA_AVX2 inline void LayRowAvx2(uint8_t* p, __m256i bytes, __m256i bit, __m256i ink) {
    __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bit), bit);
    __m256i screen = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_xor_si256(screen, _mm256_and_si256(set, ink)));
}

TIVORA_AVX2 inline __m128i GlyphAvx2(const GlyphMasks& masks, char code) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(masks.bits[static_cast<unsigned char>(code)]));
}

// With AVX2, four cells' glyphs are spread in registers: the four glyphs are interleaved
// byte by byte, a shuffle repeats row r of each eight times, and a test of each byte's
// own bit turns it into a mask. Returns how many cells it laid on (whole fours).
TIVORA_AVX2 int XorQuadsAvx2(uint8_t* first, const char* text, int count, int colour, const GlyphMasks& masks) {
    const __m256i bit = _mm256_set1_epi64x(0x0102040810204080LL);   // 0x80 for the leftmost pixel
    const __m256i ink = _mm256_set1_epi8(static_cast<char>(colour));
    const __m256i firstPick = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,   //
                                               0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m256i nextRow = _mm256_set1_epi8(2);
    int k = 0;
    for (; k + 3 < count; k += 4) {
        __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(GlyphAvx2(masks, text[k])), GlyphAvx2(masks, text[k + 2]), 1);
        __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(GlyphAvx2(masks, text[k + 1])), GlyphAvx2(masks, text[k + 3]), 1);
        __m256i top = _mm256_unpacklo_epi8(a, b), bottom = _mm256_unpackhi_epi8(a, b);   // rows 0-7, 8-15
        uint8_t* cell = first + k * kCellWidth;
        __m256i pick = firstPick;
        for (int r = 0; r < kCellHeight / 2; r++, pick = _mm256_add_epi8(pick, nextRow)) {
            LayRowAvx2(cell + r * kScreenWidth, _mm256_shuffle_epi8(top, pick), bit, ink);
            LayRowAvx2(cell + (r + kCellHeight / 2) * kScreenWidth, _mm256_shuffle_epi8(bottom, pick), bit, ink);
        }
    }
    return k;
}

bool HasAvx512Bw() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has && vectorLimit >= 2;
}

// The same with AVX-512: eight cells a vector, each byte's bit tested into a mask that
// picks the ink. Returns how many cells it laid on (whole eights).
__attribute__((target("avx512bw"))) int XorEightsAvx512(uint8_t* first, const char* text, int count, int colour,
                                                        const GlyphMasks& masks) {
    const __m512i bit = _mm512_set1_epi64(0x0102040810204080LL);   // 0x80 for the leftmost pixel
    const __m512i ink = _mm512_set1_epi8(static_cast<char>(colour));
    const long long ones = 0x0101010101010101LL;   // in each 16-byte lane: byte 0 eight times, byte 1 eight times
    const __m512i firstPick = _mm512_set_epi64(ones, 0, ones, 0, ones, 0, ones, 0);
    const __m512i nextRow = _mm512_set1_epi8(2);
    int k = 0;
    for (; k + 7 < count; k += 8) {
        const char* c = text + k;
        __m512i a = _mm512_castsi128_si512(GlyphAvx2(masks, c[0])), b = _mm512_castsi128_si512(GlyphAvx2(masks, c[1]));
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[2]), 1);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[3]), 1);
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[4]), 2);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[5]), 2);
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[6]), 3);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[7]), 3);
        __m512i top = _mm512_unpacklo_epi8(a, b), bottom = _mm512_unpackhi_epi8(a, b);   // rows 0-7, 8-15
        uint8_t* cell = first + k * kCellWidth;
        __m512i pick = firstPick;
        for (int r = 0; r < kCellHeight / 2; r++, pick = _mm512_add_epi8(pick, nextRow)) {
            uint8_t* upper = cell + r * kScreenWidth;
            uint8_t* lower = cell + (r + kCellHeight / 2) * kScreenWidth;
            __mmask64 inkUpper = _mm512_test_epi8_mask(_mm512_shuffle_epi8(top, pick), bit);
            __mmask64 inkLower = _mm512_test_epi8_mask(_mm512_shuffle_epi8(bottom, pick), bit);
            _mm512_storeu_si512(upper, _mm512_xor_si512(_mm512_loadu_si512(upper), _mm512_maskz_mov_epi8(inkUpper, ink)));
            _mm512_storeu_si512(lower, _mm512_xor_si512(_mm512_loadu_si512(lower), _mm512_maskz_mov_epi8(inkLower, ink)));
        }
    }
    return k;
}
#endif

}  // namespace

TIVORA_RANGE_CHECKED void XorTextCells(int x, int y, const char* text, int count, int colour) {
    CheckBuffer(text, static_cast<size_t>(std::max(count, 0)));
    CheckScreenRect(x, y, std::max(count, 0) * kCellWidth, kCellHeight);
    const GlyphMasks& masks = Masks();
    uint8_t* first = &M().pixels[y][x];
    int done = 0;
#ifdef TIVORA_AVX2_PATHS
    if (HasAvx512Bw()) done = XorEightsAvx512(first, text, count, colour & 15, masks);
    if (count - done >= 4 && HasAvx2()) done += XorQuadsAvx2(first + done * kCellWidth, text + done, count - done, colour & 15, masks);
#endif
    XorCellsFromMasks(first, text, done, count, ColourWord(colour & 15), masks);
    uint64_t pixels = static_cast<uint64_t>(std::max(count, 0)) * kCellWidth * kCellHeight;
    traffic.written += pixels;
    traffic.read += pixels;
    Touch();
}

}  // namespace pc
