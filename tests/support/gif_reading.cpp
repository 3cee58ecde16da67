// Decodes a recorded GIF with giflib into the pictures it shows, frame by frame.
#include "support/gif_reading.h"

#include <gif_lib.h>

#include "pc/machine.h"

namespace testing_support {

namespace {

// The machine's colour number of each entry of a colour table; -1 for a colour it has not.
std::vector<int> ColourNumbers(const ColorMapObject* map) {
    std::vector<int> numbers;
    // A missing table gives an empty list, so every index looked up in it counts as an unknown
    // colour.
    for (int i = 0; map && i < map->ColorCount; i++) {
        const GifColorType& c = map->Colors[i];
        int number = -1;
        for (int k = 0; k < pc::kColours && number < 0; k++)
            if (pc::kPalette[k].r == c.Red && pc::kPalette[k].g == c.Green && pc::kPalette[k].b == c.Blue) number = k;
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

// Decodes the whole file first, then paints frame after frame into one picture that is kept
// between them. The first error ends the work, but frames before it have already been passed to
// shown(), so a caller may hold partial results next to an error text.
bool ForEachGifFrame(const std::string& path,
                     const std::function<void(const std::vector<uint8_t>&, const GifFrameShown&)>& shown,
                     std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        error = "not a GIF";
        return false;
    }
    // From here on errors are only noted, not returned, so that control still reaches
    // DGifCloseFile.
    if (DGifSlurp(gif) != GIF_OK) error = "unreadable GIF";
    else if (gif->SWidth != pc::kScreenWidth || gif->SHeight != pc::kScreenHeight) error = "not 640 x 480";
    // Pixels that no frame has painted yet count as colour 0.
    std::vector<uint8_t> picture(static_cast<size_t>(pc::kScreenWidth) * pc::kScreenHeight, 0);
    const std::vector<int> common = ColourNumbers(gif->SColorMap);
    for (int i = 0; error.empty() && i < gif->ImageCount; i++) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& r = image.ImageDesc;
        GifFrameShown frame{r.Left, r.Top, r.Width, r.Height};
        GraphicsControlBlock gcb{};
        // Preset for frames without a graphics control block; the value is -1, which no pixel
        // index equals.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) frame.delayCs = gcb.DelayTime;
        frame.transparent = gcb.TransparentColor != NO_TRANSPARENT_COLOR;
        // A frame's own colour table takes the place of the shared one.
        const std::vector<int> own = r.ColorMap ? ColourNumbers(r.ColorMap) : common;
        if (r.Left + r.Width > pc::kScreenWidth || r.Top + r.Height > pc::kScreenHeight) error = "a frame outside the screen";
        for (int y = 0; error.empty() && y < r.Height; y++)
            for (int x = 0; x < r.Width; x++) {
                int index = image.RasterBits[static_cast<size_t>(y) * r.Width + x];
                if (index == gcb.TransparentColor) continue;
                int number = index < static_cast<int>(own.size()) ? own[index] : -1;
                if (number < 0) {
                    error = "a colour that is not the machine's";
                    // Leaves only this row; the outer loop then stops because error is set.
                    break;
                }
                // Moves from the frame's coordinates to the screen's: with Left 8 and Top 16, the
                // frame's pixel x 2, y 1 lands at 17 * 640 + 10 = 10890.
                picture[static_cast<size_t>(r.Top + y) * pc::kScreenWidth + r.Left + x] = static_cast<uint8_t>(number);
            }
        if (error.empty()) shown(picture, frame);
    }
    DGifCloseFile(gif, &code);
    return error.empty();
}

GifSummary ReadGif(const std::string& path) {
    GifSummary s;
    ForEachGifFrame(
        path,
        [&s](const std::vector<uint8_t>& picture, const GifFrameShown& frame) {
            s.frames++;
            s.totalDelayCs += frame.delayCs;
            // Overwritten at each frame, so the last one shown remains.
            s.last = picture;
        },
        s.error);
    return s;
}

// Copies each picture, since the decoder goes on painting into the same buffer; pictures and
// delaysCs stay equal in length.
GifPictures ReadGifPictures(const std::string& path) {
    GifPictures p;
    ForEachGifFrame(
        path,
        [&p](const std::vector<uint8_t>& picture, const GifFrameShown& frame) {
            p.pictures.push_back(picture);
            p.delaysCs.push_back(frame.delayCs);
        },
        p.error);
    return p;
}

}  // namespace testing_support
