// The virtual PC's 8 x 16 character font, drawn by the text cells of the screen.
#pragma once
#include <cstdint>
namespace pc {
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// The 16 rows of a character's glyph, top row first; bit 7 of each byte is the
// leftmost pixel. Codes 32 to 126 have their own glyphs; every other code shows
// one visible stand-in glyph (for example a hollow box), so that stray control
// characters or bytes above 127 in a text are seen, not silently blank.
const uint8_t* GlyphRows(unsigned char code);
}
