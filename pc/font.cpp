// The machine's 8 x 16 character font, drawn as readable bitmaps and packed once into a lookup table.
#include "pc/font.h"

#include <array>

namespace pc {
namespace {

// One glyph as drawn: 16 rows of 8 cells, '.' for background and 'X' for ink.
//
// Metrics shared by every glyph, so that mixed text lines up:
//   rows 0-1    always blank, keeping stacked lines of text apart
//   rows 2-11   capitals, digits and ascenders (b d f h k l); row 11 is the baseline
//   rows 5-11   the body of lower-case letters
//   rows 12-14  descenders (g j p q y) and the underscore
//   row 15      always blank
//   column 7    blank except where a glyph must join its neighbour (the underscore)
// Vertical strokes are two pixels wide and horizontal ones a single pixel, so the
// letters keep one even weight on a 640 x 480 screen.
struct GlyphArt {
    char code;
    const char* rows[kGlyphHeight];
};

#include "pc/font_glyphs.inc"

constexpr bool WellFormed(const GlyphArt& glyph) {
    for (const char* row : glyph.rows) {
        if (row == nullptr) return false;  // fewer than 16 rows were drawn
        int width = 0;
        for (; row[width] != '\0'; ++width) {
            if (row[width] != '.' && row[width] != 'X') return false;
        }
        if (width != kGlyphWidth) return false;
    }
    return true;
}

constexpr bool AllWellFormed() {
    for (const GlyphArt& glyph : kPrintable) {
        if (!WellFormed(glyph)) return false;
    }
    return WellFormed(kStandIn);
}

// Each code from space to tilde drawn exactly once, in order, so a glyph cannot
// be lost or shadowed by a duplicate when the table is edited.
constexpr bool CoversPrintableInOrder() {
    constexpr int kFirst = 32, kLast = 126;
    if (std::size(kPrintable) != kLast - kFirst + 1) return false;
    for (int i = 0; i <= kLast - kFirst; ++i) {
        if (static_cast<unsigned char>(kPrintable[i].code) != kFirst + i) return false;
    }
    return true;
}

static_assert(AllWellFormed(), "every glyph row must be exactly 8 of '.' or 'X', 16 rows a glyph");
static_assert(CoversPrintableInOrder(), "glyphs must run from ' ' to '~', one each, in code order");

using GlyphBits = std::array<uint8_t, kGlyphHeight>;

constexpr GlyphBits Pack(const GlyphArt& glyph) {
    GlyphBits bits{};
    for (int y = 0; y < kGlyphHeight; ++y) {
        uint8_t byte = 0;
        for (int x = 0; x < kGlyphWidth; ++x) {
            if (glyph.rows[y][x] == 'X') byte |= static_cast<uint8_t>(0x80 >> x);
        }
        bits[y] = byte;
    }
    return bits;
}

constexpr std::array<GlyphBits, 256> BuildTable() {
    std::array<GlyphBits, 256> table{};
    const GlyphBits standIn = Pack(kStandIn);
    for (GlyphBits& entry : table) entry = standIn;
    for (const GlyphArt& glyph : kPrintable) {
        table[static_cast<unsigned char>(glyph.code)] = Pack(glyph);
    }
    return table;
}

constexpr std::array<GlyphBits, 256> kTable = BuildTable();

}  // namespace

const uint8_t* GlyphRows(unsigned char code) { return kTable[code].data(); }

}  // namespace pc
