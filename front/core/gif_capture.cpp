// Chooses a recording's frames: the changed rectangle of each (gif_frame_coder.h), delays from the machine clock.
#include "front/core/gif_capture.h"

#include <algorithm>
#include <vector>

#include "front/core/gif_lzw.h"
#include "front/core/pointer.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;
constexpr int kMaxDelay = 65535;   // the longest frame delay a GIF can hold, in hundredths
constexpr int kMinDelay = 2;       // shorter delays are slowed down by most viewers

struct Frames {
    GifFrameWriter writer = nullptr;
    bool pointer = false, ok = true;
    std::vector<uint8_t> shown;      // the picture as the GIF shows it so far
    std::vector<uint8_t> pending;    // the newest picture, written once its delay is known
    GifFrame frame;                  // the frame being coded, its buffers kept for the next
    // The last frame coded, written once the next picture is known to differ: a picture
    // that changes nothing only lengthens it.
    GifFrame held;
    int64_t heldDelay = 0;
    bool hasHeld = false;
    int64_t pendingUs = 0, shownUs = 0;
    bool hasPending = false;
    uint64_t lastVersion = 0;
    int lastPointerX = -1, lastPointerY = -1;
    bool lastPointerOn = false;
};
Frames rec;

void Compose(std::vector<uint8_t>& out) {
    const pc::Machine& m = pc::M();
    out.assign(&m.pixels[0][0], &m.pixels[0][0] + kW * kH);
    if (rec.pointer && m.pointerCounter == 0 && m.mode == pc::ScreenMode::Graphics)
        OverlayPointer(out.data(), kW, kH, std::clamp(m.hwMouseX, 0, kW - 1), std::clamp(m.hwMouseY, 0, kH - 1));
}

void PutFrame(const GifFrame& f, int delay) {
    if (rec.ok && !rec.writer(f, delay)) rec.ok = false;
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

// Writes the held frame for its delay. A stretch longer than one delay can hold goes on
// as repeats of a frame that changes nothing, so that the GIF lasts exactly as long as
// the run did.
void WriteHeld() {
    if (!rec.hasHeld) return;
    static const GifFrame unchanged = Unchanged();
    int64_t delay = rec.heldDelay;
    for (const GifFrame* f = &rec.held; rec.ok && delay > 0; f = &unchanged) {
        int64_t part = delay <= kMaxDelay ? delay : delay - kMaxDelay >= kMinDelay ? kMaxDelay : kMaxDelay - kMinDelay;
        PutFrame(*f, static_cast<int>(part));
        delay -= part;
    }
    rec.hasHeld = false;
}

// Codes the pending picture as a frame lasting until `untilUs`: the rectangle that
// differs from what is shown, laid over it. It is held until the next one is known;
// a picture that is the same as the one shown lengthens the held frame instead.
void WritePending(int64_t untilUs) {
    if (!rec.hasPending || !rec.ok) return;
    // Delays in hundredths, taken from the clock's whole hundredths so they never drift.
    int64_t delay = std::max<int64_t>(untilUs / 10000 - rec.pendingUs / 10000, kMinDelay);
    bool changed = true;
    if (rec.shownUs == 0) WholeGifFrame(rec.pending.data(), rec.frame);
    else changed = ChooseGifFrame(rec.shown.data(), rec.pending.data(), rec.frame);
    if (changed) {
        WriteHeld();
        std::swap(rec.held, rec.frame);
        rec.heldDelay = delay;
        rec.hasHeld = true;
    } else {
        rec.heldDelay += delay;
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

}  // namespace

void StartGifFrames(bool pointer, GifFrameWriter writer) {
    rec = Frames{};
    rec.writer = writer;
    rec.pointer = pointer;
    rec.shown.assign(kW * kH, 0);
    Take(pc::M().timeUs);
}

void CaptureGifFrames() {
    if (!rec.writer) return;
    int64_t now = pc::M().timeUs;
    if (now - rec.pendingUs >= kGifFrameUs && Changed()) Take(now);
}

void FinishGifFrames() {
    if (!rec.writer) return;
    int64_t now = pc::M().timeUs;
    if (Changed()) Take(std::max(now, rec.pendingUs + kGifFrameUs));
    WritePending(std::max(now, rec.pendingUs + kGifFrameUs));
    WriteHeld();
    bool ok = rec.ok;
    rec = Frames{};   // the buffers go with the recording
    rec.ok = ok;
}

bool GifFramesWritten() { return rec.ok; }

}  // namespace front
