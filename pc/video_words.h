// What the graphics hardware's files share: pixel words, spread tables, range checks, the traffic count.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/font.h"
#include "pc/machine.h"
#include "pc/sanitized.h"
#include "pc/video.h"

// Where the host has AVX2 and the build is not sanitized (which is not about speed),
// text and narrow fills are also done with it, chosen when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(TIVORA_ASAN)
#define TIVORA_AVX2_PATHS 1
#endif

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

namespace pc::words {

// Eight pixels are handled as one 64-bit word, leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little, "pixel words assume a little-endian host");
static_assert(kCellWidth == 8 && kGlyphWidth == 8, "a text cell row is one pixel word");
// The cell loops index glyph rows by cell row, and the vector paths load a glyph's rows
// as one aligned 16-byte vector.
static_assert(kCellHeight == kGlyphHeight && kGlyphHeight == 16, "a text cell is one glyph of 16 rows");

inline PixelTraffic traffic;   // see Traffic

// Sanitized builds stop at once where the caller's `bytes` bytes from `first` are not all
// addressable, or where the rectangle from (x, y), w by h pixels, leaves the screen.
#ifdef TIVORA_ASAN
void CheckBuffer(const void* first, size_t bytes);
void CheckScreenRect(int x, int y, int w, int h);
#else
inline void CheckBuffer(const void*, size_t) {}
inline void CheckScreenRect(int, int, int, int) {}
#endif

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
inline constexpr SpreadTable kSpread = MakeSpread(1);    // bytes of 0 or 1
inline constexpr SpreadTable kMask = MakeSpread(0xFF);   // bytes of 0 or 255

constexpr uint64_t kLowBits = 0x0101010101010101ULL;
// A colour in every byte of a pixel word; with kMask it paints a glyph row in one step.
inline uint64_t ColourWord(int colour) {
    return static_cast<uint64_t>(static_cast<uint8_t>(colour)) * kLowBits;
}

TIVORA_RANGE_CHECKED inline uint64_t LoadWord(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

TIVORA_RANGE_CHECKED inline void StoreWord(uint8_t* p, uint64_t w) { std::memcpy(p, &w, 8); }

inline void Touch() { M().screenVersion++; }

// Every glyph row already spread to eight pixel bytes, 255 where the glyph is set, so a
// cell row costs one load; and the glyphs' own rows, for processors that spread them
// faster than they load. Built from the font on first use (36 KiB).
struct GlyphMasks {
    uint64_t row[256][kGlyphHeight];
    alignas(16) uint8_t bits[256][kGlyphHeight];
};

// The vector paths, where the build has them; each leaves what it cannot do to the
// caller's plain loops. Fills rows of the screen from `row` (one row apart) and answers
// whether it did; lays the first cells of a text on by exclusive-or and answers how many.
#ifdef TIVORA_AVX2_PATHS
bool FillRowsWide(uint8_t* row, int width, int rows, int colour);
int XorCellsWide(uint8_t* first, const char* text, int count, int colour, const GlyphMasks& masks);
#else
inline bool FillRowsWide(uint8_t*, int, int, int) { return false; }
inline int XorCellsWide(uint8_t*, const char*, int, int, const GlyphMasks&) { return 0; }
#endif

}  // namespace pc::words
