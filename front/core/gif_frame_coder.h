// One frame of a GIF recording: the rectangle that changed, in the GIF's colour order, transparent where that is smaller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/measures.h"

namespace front {

// The GIF's colours by index, as a file is begun: the eight the shell draws with first, the
// colours of nearly every frame, so that most frames code 3-bit indices or, with only the
// first four, 2-bit ones. A frame with any other colour carries all sixteen as a table of
// its own.
constexpr int kGifCommonColours = 8;
extern const uint8_t kGifColours[pc::kColours];   // GIF index -> machine colour number

// One file's colour order (a recording chooses its own from the frames it holds).
struct GifColours {
    uint8_t colour[pc::kColours] = {};   // GIF index -> machine colour number
    uint8_t index[256] = {};             // a pixel's byte -> GIF index (its low four bits are the colour)
    int tableCount = kGifCommonColours;  // the colours of the file's own table: 8 or 16
};
// kGifColours with the common colours as the file's table.
const GifColours& DefaultGifColours();
// The order `colour` (every machine colour once), the first tableCount (8 or 16) the file's table.
GifColours GifColoursInOrder(const uint8_t colour[pc::kColours], int tableCount);

// The machine colours a frame shows (bit c: colour c): at all, and where its pixels change.
struct GifColourUse {
    uint16_t all = 0, changed = 0;
};
// The order that codes frames of these uses in the fewest bits, as far as their colours
// tell: the first four the colours that let most frames code 2-bit indices, the table of
// sixteen where some frame shows a colour outside the common eight (its table then costs
// less than the frames' own). kGifColours's where it does as well.
GifColours ChooseGifColours(const GifColourUse* uses, size_t count);
// The colour resolution the file's screen descriptor gives, in bits (it has no effect on
// the pictures; kept as the files have always said).
constexpr int kGifColourResolution = 3;

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int codeBits = 2;             // the LZW code size: every index is below 1 << codeBits
    int transparent = -1;         // the index that leaves the picture below as it was; -1: none
    bool allColours = false;      // an index beyond the file's table: the frame carries all sixteen colours
    const GifColours* colours = &DefaultGifColours();   // the file's order, for the frame's own table
    std::vector<uint8_t> data;    // the coded image data blocks (gif_lzw.h)
};

// The frame that turns the picture `shown` into `next` (whole screens of colour numbers,
// row by row): the rectangle around every pixel that differs, found by comparing whole
// rows first, coded. Pixels inside it that stay as they were are made transparent where
// that codes shorter: each of a few ways is coded and the shortest kept, and in a frame
// that codes dense, the way kept is searched for stretches of them better read the other
// way. False, with the frame untouched, when the pictures are the same.
bool ChooseGifFrame(const uint8_t* shown, const uint8_t* next, GifFrame& frame,
                    const GifColours& colours = DefaultGifColours());

// The rectangle around every pixel where the pictures differ (as ChooseGifFrame finds
// it); false when they are the same.
struct GifRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// The picture next is given row by row (nextRows[y]: its row y).
bool FindGifChange(const uint8_t* shown, const uint8_t* const* nextRows, GifRect& rect);
// A changed rectangle's pixels as a recording holds them until it codes them: each its
// colour number, kGifUnchanged added where the pixel is as it was.
constexpr uint8_t kGifUnchanged = 0x10;
// Copies the rectangle of the picture next (row by row) into out (rect.width bytes a row),
// marking each pixel that shown (a whole picture; none: every pixel changes) has the
// same; returns the colours it shows, as ChooseGifColours weighs them.
GifColourUse CutGifChange(const uint8_t* shown, const uint8_t* const* nextRows, const GifRect& rect, uint8_t* out);
// Codes the frame for a changed rectangle held as CutGifChange made it.
void CodeGifChange(const uint8_t* marked, const GifRect& rect, const GifColours& colours, GifFrame& frame);

// The frame that shows the whole picture, as the first one must.
void WholeGifFrame(const uint8_t* next, GifFrame& frame, const GifColours& colours = DefaultGifColours());

}  // namespace front
