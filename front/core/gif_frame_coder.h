// One frame of a GIF recording: the rectangle that changed, in the GIF's colour order, transparent where that is smaller.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/measures.h"

namespace front {

// The GIF's colours by index: the eight the shell draws with first, the colours of nearly
// every frame, so that most frames code 3-bit indices or, with only the first four, 2-bit
// ones. A frame with any other colour carries all sixteen as a table of its own.
constexpr int kGifCommonColours = 8;
extern const uint8_t kGifColours[pc::kColours];   // GIF index -> machine colour number
// The colour resolution the file's screen descriptor gives, in bits (it has no effect on
// the pictures; kept as the files have always said).
constexpr int kGifColourResolution = 3;

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int codeBits = 2;             // the LZW code size: every index is below 1 << codeBits
    int transparent = -1;         // the index that leaves the picture below as it was; -1: none
    bool allColours = false;      // an index of 8 or more: the frame carries all sixteen colours
    std::vector<uint8_t> data;    // the coded image data blocks (gif_lzw.h)
};

// The frame that turns the picture `shown` into `next` (whole screens of colour numbers,
// row by row): the rectangle around every pixel that differs, found by comparing whole
// rows first, coded. Pixels inside it that stay as they were are made transparent where
// that codes shorter: each of a few ways is coded and the shortest kept. False, with the
// frame untouched, when the pictures are the same.
bool ChooseGifFrame(const uint8_t* shown, const uint8_t* next, GifFrame& frame);

// The frame that shows the whole picture, as the first one must.
void WholeGifFrame(const uint8_t* next, GifFrame& frame);

}  // namespace front
