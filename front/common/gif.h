// Records the machine's screen as an animated 16-colour GIF, frame by frame as it changes.
#pragma once
#include <string>

namespace front {

constexpr int kGifFrameUs = 20000;   // at most one frame per 20 ms of machine time

// Opens the file and takes the first frame. With pointer, the mouse pointer is drawn
// into the frames while it is visible. Returns false when the file cannot be written.
bool StartGif(const std::string& path, bool pointer);
// Called at every front-end turn: takes a frame when the picture changed and 20 ms
// of machine time have passed since the last one.
void CaptureGifFrame();
// Takes the last picture, writes the file and closes it; false on a write failure.
bool FinishGif();
bool GifRecording();

}  // namespace front
