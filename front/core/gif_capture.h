// Which frames a recording of the screen holds and how long each shows, for every GIF the project makes.
#pragma once
#include <cstdint>

#include "front/core/gif_frame_coder.h"

namespace front {

constexpr int kGifFrameUs = 20000;   // at most one frame per 20 ms of machine time

// Where the frames go: each is laid over the picture shown before it (disposal: keep)
// and shown for delay hundredths of a second. False when it could not be written: no
// further frame is then given. A writer puts the file's screen descriptor (640 x 480,
// the first frame's colours as its table: PutGifStart) before the first frame. The file's
// colour order is chosen from the frames, so the first comes once they are held (at the
// end, for all but the longest recordings).
using GifFrameWriter = bool (*)(const GifFrame& frame, int delay);

// Starts choosing frames, taking the first picture now. With pointer, the mouse pointer
// is drawn into the frames while it is visible.
void StartGifFrames(bool pointer, GifFrameWriter writer);
// Called at every front-end turn: takes a frame when the picture changed and 20 ms
// of machine time have passed since the last one.
void CaptureGifFrames();
// Takes the last picture and gives the frames still held; the GIF then lasts from the
// start to now (or 20 ms past the last change, when that came later).
void FinishGifFrames();
// False once a frame could not be written.
bool GifFramesWritten();

}  // namespace front
