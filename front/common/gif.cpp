// Animated GIF files with giflib: the frames gif_frames chooses, written to a temporary put in place at the end.
#include "front/common/gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "front/common/output_file.h"
#include "front/common/gif_frames.h"
#include "pc/machine.h"

namespace front {

namespace {

struct Recorder {
    GifFileType* file = nullptr;
    OutputFile output;               // the temporary the GIF goes to until it is finished
    std::string reason;              // why the first failed write failed
    bool ok = true;
};
Recorder rec;

void NoteFailure() {
    if (rec.reason.empty()) rec.reason = errno != 0 ? std::strerror(errno) : "the GIF could not be written";
    rec.ok = false;
}

// One frame from gif_frames: the rectangle at (left, top), shown for delay hundredths.
bool PutFrame(const uint8_t* picture, int left, int top, int w, int h, int delay) {
    unsigned char gcb[4] = {static_cast<unsigned char>(1 << 2), static_cast<unsigned char>(delay & 255),
                            static_cast<unsigned char>(delay >> 8), 0};
    errno = 0;
    bool ok = EGifPutExtension(rec.file, GRAPHICS_EXT_FUNC_CODE, 4, gcb) == GIF_OK &&
              EGifPutImageDesc(rec.file, left, top, w, h, false, nullptr) == GIF_OK;
    for (int y = top; ok && y < top + h; y++)
        ok = EGifPutLine(rec.file, const_cast<GifPixelType*>(&picture[y * pc::kScreenWidth + left]), w) == GIF_OK;
    if (!ok) NoteFailure();
    return ok;
}

}  // namespace

bool StartGif(const std::string& path, bool pointer, std::string* error) {
    int gifError = 0;
    rec = Recorder{};
    std::string reason;
    int fd = OpenOutputStream(path, rec.output, reason);
    rec.file = fd >= 0 ? EGifOpenFileHandle(fd, &gifError) : nullptr;
    if (!rec.file) {
        if (error) *error = fd < 0 ? reason : GifErrorString(gifError);
        if (fd >= 0) ::close(fd);
        AbandonOutputFile(rec.output);
        return false;
    }
    GifColorType colours[pc::kColours];
    for (int i = 0; i < pc::kColours; i++) colours[i] = {pc::kPalette[i].r, pc::kPalette[i].g, pc::kPalette[i].b};
    ColorMapObject* map = GifMakeMapObject(pc::kColours, colours);
    EGifSetGifVersion(rec.file, true);
    rec.ok = map && EGifPutScreenDesc(rec.file, pc::kScreenWidth, pc::kScreenHeight, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop for ever, as a picture in a README should.
    static const unsigned char loop[3] = {1, 0, 0};
    rec.ok = rec.ok && EGifPutExtensionLeader(rec.file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(rec.file, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(rec.file, 3, loop) == GIF_OK && EGifPutExtensionTrailer(rec.file) == GIF_OK;
    if (!rec.ok) NoteFailure();
    StartGifFrames(pointer, PutFrame);
    if (!rec.ok && error) *error = rec.reason;
    return rec.ok;
}

void CaptureGifFrame() {
    if (rec.file && rec.ok) CaptureGifFrames();
}

bool FinishGif(std::string* error) {
    if (!rec.file) return false;
    if (rec.ok) FinishGifFrames();
    int gifError = 0;
    errno = 0;
    if (EGifCloseFile(rec.file, &gifError) != GIF_OK) NoteFailure();
    rec.file = nullptr;
    std::string reason = rec.reason;
    bool ok = rec.ok;
    if (ok) ok = CommitOutputFile(rec.output, reason);
    else AbandonOutputFile(rec.output);
    if (!ok && error) *error = reason;
    return ok;
}

void AbandonGif() {
    if (!rec.file) return;
    int gifError = 0;
    EGifCloseFile(rec.file, &gifError);
    rec.file = nullptr;
    AbandonOutputFile(rec.output);
}

bool GifRecording() { return rec.file != nullptr; }

}  // namespace front
