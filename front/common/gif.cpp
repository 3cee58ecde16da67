// Animated GIF capture with giflib: each frame the changed rectangle (gif_frame.h), delays from the machine clock.
#include "front/common/gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "front/common/gif_frame.h"
#include "front/common/gif_lzw.h"
#include "front/common/output_file.h"
#include "front/common/pointer.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;
constexpr int kMaxDelay = 65535;   // the longest frame delay a GIF can hold, in hundredths
constexpr int kMinDelay = 2;       // shorter delays are slowed down by most viewers

struct Recorder {
    GifFileType* file = nullptr;
    OutputFile output;               // the temporary the GIF goes to until it is finished
    std::string reason;              // why the first failed write failed
    bool pointer = false, ok = true;
    std::vector<uint8_t> shown;      // the picture as the GIF shows it so far
    std::vector<uint8_t> pending;    // the newest picture, written once its delay is known
    GifFrame frame;                  // the frame being written, its buffers kept for the next
    ColorMapObject* allColours = nullptr;   // the table of a frame with a colour outside the common ones
    int64_t pendingUs = 0, shownUs = 0;
    bool hasPending = false;
    uint64_t lastVersion = 0;
    int lastPointerX = -1, lastPointerY = -1;
    bool lastPointerOn = false;
};
Recorder rec;

void Compose(std::vector<uint8_t>& out) {
    const pc::Machine& m = pc::M();
    out.assign(&m.pixels[0][0], &m.pixels[0][0] + kW * kH);
    if (rec.pointer && m.pointerCounter == 0 && m.mode == pc::ScreenMode::Graphics)
        OverlayPointer(out.data(), kW, kH, std::clamp(m.hwMouseX, 0, kW - 1), std::clamp(m.hwMouseY, 0, kH - 1));
}

void NoteFailure() {
    if (rec.reason.empty()) rec.reason = errno != 0 ? std::strerror(errno) : "the GIF could not be written";
    rec.ok = false;
}

// One frame laid over the picture shown (disposal: keep) for delay hundredths.
void PutFrame(const GifFrame& f, int delay) {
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
}

// A frame that changes nothing: one transparent pixel, so that the timing holds.
GifFrame Unchanged() {
    GifFrame f;
    f.width = f.height = 1;
    f.transparent = 0;
    const uint8_t pixel = 0;
    LzwCandidate one{&pixel, f.codeBits};
    CodeShortestLzw(&one, 1, 1, f.data);
    return f;
}

// Writes the pending picture as a frame lasting until `untilUs`: the rectangle that
// differs from what is shown, laid over it.
void WritePending(int64_t untilUs) {
    if (!rec.hasPending || !rec.ok) return;
    static const GifFrame unchanged = Unchanged();
    const GifFrame* first = &rec.frame;
    if (rec.shownUs == 0) WholeGifFrame(rec.pending.data(), rec.frame);
    else if (!ChooseGifFrame(rec.shown.data(), rec.pending.data(), rec.frame)) first = &unchanged;
    // Delays in hundredths, taken from the clock's whole hundredths so they never drift.
    int64_t delay = std::max<int64_t>(untilUs / 10000 - rec.pendingUs / 10000, kMinDelay);
    // A stretch longer than one delay can hold goes on as repeats of a frame that changes
    // nothing, so that the GIF lasts exactly as long as the run did.
    for (const GifFrame* f = first; rec.ok && delay > 0; f = &unchanged) {
        int64_t part = delay <= kMaxDelay ? delay : delay - kMaxDelay >= kMinDelay ? kMaxDelay : kMaxDelay - kMinDelay;
        PutFrame(*f, static_cast<int>(part));
        delay -= part;
    }
    rec.shown.swap(rec.pending);   // the next picture is composed into the old one's place
    rec.shownUs = std::max<int64_t>(rec.pendingUs, 1);
    rec.hasPending = false;
}

void Take(int64_t nowUs) {
    WritePending(nowUs);
    Compose(rec.pending);
    rec.pendingUs = nowUs;
    rec.hasPending = true;
    const pc::Machine& m = pc::M();
    rec.lastVersion = m.screenVersion;
    rec.lastPointerX = m.hwMouseX;
    rec.lastPointerY = m.hwMouseY;
    rec.lastPointerOn = m.pointerCounter == 0;
}

bool Changed() {
    const pc::Machine& m = pc::M();
    if (m.screenVersion != rec.lastVersion) return true;
    if (!rec.pointer) return false;
    bool on = m.pointerCounter == 0;
    return on != rec.lastPointerOn || (on && (m.hwMouseX != rec.lastPointerX || m.hwMouseY != rec.lastPointerY));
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
    int fd = OpenOutputStream(path, rec.output, reason);
    rec.file = fd >= 0 ? EGifOpenFileHandle(fd, &gifError) : nullptr;
    if (!rec.file) {
        if (error) *error = fd < 0 ? reason : GifErrorString(gifError);
        if (fd >= 0) ::close(fd);
        AbandonOutputFile(rec.output);
        return false;
    }
    rec.pointer = pointer;
    rec.shown.assign(kW * kH, 0);
    GifColorType colours[pc::kColours];
    for (int i = 0; i < pc::kColours; i++) {
        const pc::Rgb& c = pc::kPalette[kGifColours[i]];
        colours[i] = {c.r, c.g, c.b};
    }
    ColorMapObject* common = GifMakeMapObject(kGifCommonColours, colours);
    rec.allColours = GifMakeMapObject(pc::kColours, colours);
    EGifSetGifVersion(rec.file, true);
    rec.ok = common && rec.allColours && EGifPutScreenDesc(rec.file, kW, kH, 3, 0, common) == GIF_OK;
    GifFreeMapObject(common);
    // Loop for ever, as a picture in a README should.
    static const unsigned char loop[3] = {1, 0, 0};
    rec.ok = rec.ok && EGifPutExtensionLeader(rec.file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(rec.file, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(rec.file, 3, loop) == GIF_OK && EGifPutExtensionTrailer(rec.file) == GIF_OK;
    if (!rec.ok) NoteFailure();
    Take(pc::M().timeUs);
    if (!rec.ok && error) *error = rec.reason;
    return rec.ok;
}

void CaptureGifFrame() {
    if (!rec.file) return;
    int64_t now = pc::M().timeUs;
    if (now - rec.pendingUs >= kGifFrameUs && Changed()) Take(now);
}

bool FinishGif(std::string* error) {
    if (!rec.file) return false;
    int64_t now = pc::M().timeUs;
    if (Changed()) Take(std::max(now, rec.pendingUs + kGifFrameUs));
    WritePending(std::max(now, rec.pendingUs + kGifFrameUs));
    errno = 0;
    if (!CloseGifFile()) NoteFailure();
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
