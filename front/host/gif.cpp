// Animated GIF files with giflib: the frames gif_frames chooses, written to a temporary put in place at the end.
#include "front/host/gif.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

#include "front/core/gif_frames.h"
#include "front/host/output_file.h"
#include "pc/machine.h"

namespace front {

namespace {

struct Recorder {
    GifFileType* file = nullptr;
    OutputFile output;               // the temporary the GIF goes to until it is finished
    std::string pending;             // giflib's bytes not yet written to it
    std::string reason;              // why the first failed write failed
    bool ok = true;
    ColorMapObject* allColours = nullptr;   // the table of a frame with a colour outside the common ones
};
Recorder rec;

void NoteFailure() {
    if (rec.reason.empty()) rec.reason = errno != 0 ? std::strerror(errno) : "the GIF could not be written";
    rec.ok = false;
}

// Bytes gathered before they are written, so giflib's small blocks cost few system calls.
constexpr size_t kGifWriteBytes = 64 * 1024;

// Writes what giflib handed over; false, with the reason noted, when the file takes it not.
bool FlushGifBytes() {
    std::string reason;
    bool ok = WriteAllBytes(rec.output, rec.pending, reason);
    rec.pending.clear();
    if (!ok && rec.reason.empty()) rec.reason = reason;
    rec.ok = rec.ok && ok;
    return ok;
}

// giflib's writer: its bytes go through WriteAllBytes rather than a stdio stream, whose
// buffer can drop what a failed write held while later writes go on and succeed.
int TakeGifBytes(GifFileType*, const GifByteType* bytes, int count) {
    if (!rec.ok || count < 0) return 0;
    rec.pending.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    if (rec.pending.size() >= kGifWriteBytes && !FlushGifBytes()) return 0;
    return count;
}

// One frame from gif_frames, laid over the picture shown (disposal: keep) for delay hundredths.
bool PutFrame(const GifFrame& f, int delay) {
    bool clear = f.transparent >= 0;
    unsigned char gcb[4] = {static_cast<unsigned char>(1 << 2 | (clear ? 1 : 0)), static_cast<unsigned char>(delay & 255),
                            static_cast<unsigned char>(delay >> 8), static_cast<unsigned char>(clear ? f.transparent : 0)};
    errno = 0;
    bool ok = EGifPutExtension(rec.file, GRAPHICS_EXT_FUNC_CODE, 4, gcb) == GIF_OK;
    // giflib writes a frame's code size from the file's table when the frame has none of
    // its own: for a frame of narrower codes, the table says so while the frame is set up.
    ColorMapObject* common = rec.file->SColorMap;
    int commonBits = common->BitsPerPixel;
    if (!f.allColours) common->BitsPerPixel = f.codeBits;
    ok = ok && EGifPutImageDesc(rec.file, f.left, f.top, f.width, f.height, false,
                                f.allColours ? rec.allColours : nullptr) == GIF_OK;
    common->BitsPerPixel = commonBits;
    // giflib keeps its copy of a frame's own table until the next frame with one, and
    // drops it unfreed at a frame without: it is freed here, where it has served.
    if (rec.file->Image.ColorMap) {
        GifFreeMapObject(rec.file->Image.ColorMap);
        rec.file->Image.ColorMap = nullptr;
    }
    // The data comes coded (gif_lzw.h): giflib writes its blocks and the end.
    for (size_t at = 0; ok && at < f.data.size(); at += f.data[at] + 1u)
        ok = EGifPutCodeNext(rec.file, &f.data[at]) == GIF_OK;
    ok = ok && EGifPutCodeNext(rec.file, nullptr) == GIF_OK;
    if (!ok) NoteFailure();
    return ok;
}

// Writes the GIF's end and closes it; false when that fails.
bool CloseGifFile() {
    int gifError = 0;
    bool ok = EGifCloseFile(rec.file, &gifError) == GIF_OK;
    rec.file = nullptr;
    GifFreeMapObject(rec.allColours);
    rec.allColours = nullptr;
    return ok;
}

}  // namespace

bool StartGif(const std::string& path, bool pointer, std::string* error) {
    int gifError = 0;
    rec = Recorder{};
    std::string reason;
    bool opened = OpenOutputFile(path, rec.output, reason);
    rec.file = opened ? EGifOpen(nullptr, TakeGifBytes, &gifError) : nullptr;
    if (!rec.file) {
        if (error) *error = opened ? GifErrorString(gifError) : reason;
        AbandonOutputFile(rec.output);
        return false;
    }
    GifColorType colours[pc::kColours];
    for (int i = 0; i < pc::kColours; i++) {
        const pc::Rgb& c = pc::kPalette[kGifColours[i]];
        colours[i] = {c.r, c.g, c.b};
    }
    ColorMapObject* common = GifMakeMapObject(kGifCommonColours, colours);
    rec.allColours = GifMakeMapObject(pc::kColours, colours);
    EGifSetGifVersion(rec.file, true);
    rec.ok = common && rec.allColours &&
             EGifPutScreenDesc(rec.file, pc::kScreenWidth, pc::kScreenHeight, kGifColourResolution, 0, common) == GIF_OK;
    GifFreeMapObject(common);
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
    FinishGifFrames();
    errno = 0;
    if (!CloseGifFile()) NoteFailure();
    if (rec.ok) FlushGifBytes();
    std::string reason = rec.reason;
    bool ok = rec.ok;
    if (ok) ok = CommitOutputFile(rec.output, reason);
    else AbandonOutputFile(rec.output);
    if (!ok && error) *error = reason;
    return ok;
}

void AbandonGif() {
    if (!rec.file) return;
    CloseGifFile();
    AbandonOutputFile(rec.output);
}

bool GifRecording() { return rec.file != nullptr; }

}  // namespace front
