// Animated GIF capture with giflib: only the changed rectangle of each frame, delays from the machine clock.
#include "front/common/gif.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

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

// One frame of the pending picture's rectangle at (left, top), shown for delay hundredths.
void PutFrame(int left, int top, int w, int h, int delay) {
    unsigned char gcb[4] = {static_cast<unsigned char>(1 << 2), static_cast<unsigned char>(delay & 255),
                            static_cast<unsigned char>(delay >> 8), 0};
    errno = 0;
    bool ok = EGifPutExtension(rec.file, GRAPHICS_EXT_FUNC_CODE, 4, gcb) == GIF_OK &&
              EGifPutImageDesc(rec.file, left, top, w, h, false, nullptr) == GIF_OK;
    for (int y = top; ok && y < top + h; y++) ok = EGifPutLine(rec.file, &rec.pending[y * kW + left], w) == GIF_OK;
    if (!ok) NoteFailure();
}

// Writes the pending picture as a frame lasting until `untilUs`: the rectangle that
// differs from what is shown, laid over it (disposal: keep).
void WritePending(int64_t untilUs) {
    if (!rec.hasPending || !rec.ok) return;
    int left = kW, top = kH, right = -1, bottom = -1;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            if (rec.pending[y * kW + x] != rec.shown[y * kW + x] || rec.shownUs == 0) {
                left = std::min(left, x); right = std::max(right, x);
                top = std::min(top, y); bottom = std::max(bottom, y);
            }
    if (right < 0) { left = top = 0; right = bottom = 0; }   // unchanged: a one-pixel frame keeps the timing
    // Delays in hundredths, taken from the clock's whole hundredths so they never drift.
    int64_t delay = std::max<int64_t>(untilUs / 10000 - rec.pendingUs / 10000, kMinDelay);
    // A stretch longer than one delay can hold goes on as repeats of one unchanged pixel,
    // so that the GIF lasts exactly as long as the run did.
    int w = right - left + 1, h = bottom - top + 1;
    for (bool first = true; rec.ok && delay > 0; first = false) {
        int64_t part = delay <= kMaxDelay ? delay : delay - kMaxDelay >= kMinDelay ? kMaxDelay : kMaxDelay - kMinDelay;
        if (first) PutFrame(left, top, w, h, static_cast<int>(part));
        else PutFrame(0, 0, 1, 1, static_cast<int>(part));
        delay -= part;
    }
    rec.shown = rec.pending;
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
    for (int i = 0; i < pc::kColours; i++) colours[i] = {pc::kPalette[i].r, pc::kPalette[i].g, pc::kPalette[i].b};
    ColorMapObject* map = GifMakeMapObject(pc::kColours, colours);
    EGifSetGifVersion(rec.file, true);
    rec.ok = map && EGifPutScreenDesc(rec.file, kW, kH, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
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
