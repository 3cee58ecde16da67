// The GIF file's own blocks around the frames: one writer for the recorded files and the page.
#pragma once
#include <string>

#include "front/core/gif_frame_coder.h"

namespace front {

// Appends a GIF's start to out: the header of a 640 x 480 picture, the first of the file's
// colours (gif_frame_coder.h) as its table, and the block that loops it for ever.
void PutGifStart(std::string& out, const GifColours& colours = DefaultGifColours());
// Appends one frame as gif_capture.h gives it, already coded: laid over the picture shown
// (disposal: keep) for delay hundredths of a second.
void PutGifFrame(std::string& out, const GifFrame& frame, int delay);
// Appends the GIF's end.
void PutGifEnd(std::string& out);

}  // namespace front
