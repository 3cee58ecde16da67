// Records the machine's screen as an animated 16-colour GIF, frame by frame as it changes.
#pragma once
#include <string>

namespace front {

// Opens the file's temporary and takes the first frame. With pointer, the mouse pointer
// is drawn into the frames while it is visible. Returns false, with the reason in error
// when given, when it cannot be written.
bool StartGif(const std::string& path, bool pointer, std::string* error = nullptr);
// Called at every front-end turn: takes a frame when the picture changed and 20 ms
// of machine time have passed since the last one.
void CaptureGifFrame();
// Takes the last picture, finishes the file and puts it in place of the target; false,
// with the reason, on a write failure, which leaves the target as it was.
bool FinishGif(std::string* error = nullptr);
// Drops an unfinished GIF: its temporary is removed, the target left as it was.
void AbandonGif();
bool GifRecording();

}  // namespace front
