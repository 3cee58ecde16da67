// Text cells of the virtual PC's screen: printed cells, and runs of cells laid on by exclusive-or.
#include <algorithm>
#include <cstring>

#include "pc/font.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "pc/video_words.h"

namespace pc {

using namespace words;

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

}  // namespace

TIVORA_RANGE_CHECKED void XorTextCells(int x, int y, const char* text, int count, int colour) {
    CheckBuffer(text, static_cast<size_t>(std::max(count, 0)));
    CheckScreenRect(x, y, std::max(count, 0) * kCellWidth, kCellHeight);
    const GlyphMasks& masks = Masks();
    uint8_t* first = &M().pixels[y][x];
    int done = XorCellsWide(first, text, count, colour & 15, masks);
    XorCellsFromMasks(first, text, done, count, ColourWord(colour & 15), masks);
    uint64_t pixels = static_cast<uint64_t>(std::max(count, 0)) * kCellWidth * kCellHeight;
    traffic.written += pixels;
    traffic.read += pixels;
    Touch();
}

}  // namespace pc
