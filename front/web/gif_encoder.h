// The page's animated GIF, made in memory, its blocks as a recorded file's (gif_blocks.h).
#pragma once
#include <cstddef>
#include <string>

#include "front/core/gif_frame_coder.h"

namespace front {

// The longest GIF the page keeps in memory; a recording that reaches it stops there.
constexpr size_t kMostGifBytes = 32u << 20;

// Starts a GIF of the 640 x 480 screen, looping for ever, as PutGifStart does (with the
// first frame's colours, when that comes).
void BeginGifBytes();
// One frame as gif_capture.h gives it, already coded, shown for delay hundredths. False
// once the GIF has reached kMostGifBytes, and then nothing is added.
bool PutGifBytesFrame(const GifFrame& frame, int delay);
// Ends the GIF and hands over its bytes; the encoder then holds none.
std::string EndGifBytes();

}  // namespace front
