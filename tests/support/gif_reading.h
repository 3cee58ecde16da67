// Reads a GIF back as a viewer shows it: every frame's whole picture in the machine's colour numbers, and its delay.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct GifFrameShown {
    int left = 0, top = 0, width = 0, height = 0;   // the frame's own rectangle
    bool transparent = false;                       // it has a transparent index
    int delayCs = 0;
};

// Lays each frame over the picture so far (the recorder's frames all keep it), leaving
// transparent pixels as they were, and calls shown() with the whole picture after it, as
// colour numbers 0-15. False, with the reason, when the file is not a GIF of 640 x 480
// whose colours are all the machine's.
bool ForEachGifFrame(const std::string& path,
                     const std::function<void(const std::vector<uint8_t>& picture, const GifFrameShown&)>& shown,
                     std::string& error);

// The frame count, the delays added up and the last picture.
struct GifSummary {
    int frames = 0;
    int totalDelayCs = 0;
    std::vector<uint8_t> last;
    std::string error;   // empty when the file reads as a whole GIF
};
GifSummary ReadGif(const std::string& path);

// Every picture a GIF shows, frame by frame, and each frame's delay.
struct GifPictures {
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<int> delaysCs;
    std::string error;   // empty when the file reads as a whole GIF
};
GifPictures ReadGifPictures(const std::string& path);

}  // namespace testing_support
