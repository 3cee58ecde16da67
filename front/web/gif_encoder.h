// The page's animated GIF, encoded in memory: giflib is not built for the browser, so the bytes are made here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace front {

// The longest GIF the page keeps in memory; a recording that reaches it stops there.
constexpr size_t kMostGifBytes = 32u << 20;

// Starts a GIF of the 640 x 480 screen in the machine's 16 colours, looping for ever:
// the header, the palette and the loop block.
void BeginGifBytes();
// One frame, as gif_frames.h gives it: the rectangle of picture at (left, top), laid
// over the frames before it, shown for delay hundredths. False once the GIF has reached
// kMostGifBytes, and then nothing is added.
bool PutGifBytesFrame(const uint8_t* picture, int left, int top, int width, int height, int delay);
// Ends the GIF and hands over its bytes; the encoder then holds none.
std::string EndGifBytes();

}  // namespace front
