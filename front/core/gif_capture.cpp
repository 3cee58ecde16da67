// Chooses a recording's frames: the changed rectangle of each (gif_frame_coder.h), delays from the machine clock.
#include "front/core/gif_capture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <vector>

#include "front/core/gif_lzw.h"
#include "front/core/pointer.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;
constexpr int kMaxDelay = 65535;   // the longest frame delay a GIF can hold, in hundredths
constexpr int kMinDelay = 2;       // shorter delays are slowed down by most viewers
// How much a recording holds before its colour order is chosen from what it holds: a
// recording shorter than that (every one the README shows) has its order chosen from all
// its frames at its end; a longer one from its first frames, and from then on codes each
// frame as it comes, so that a GIF written to a pipe flows after at most about ten
// seconds of steady change.
constexpr size_t kMostHeldBytes = 8u << 20;   // packed
constexpr size_t kMostHeldChanges = 512;

// A change not yet coded: its rectangle's pixels, marked where unchanged (CutGifChange;
// the first frame: the whole screen), packed, and how long it shows.
struct Change {
    GifRect rect;
    bool whole = false;
    std::vector<uint8_t> packed;
    GifColourUse use;
    int64_t startUs = 0, delay = 0;   // from when it shows, and for how long once the next is known
};

struct Frames {
    GifFrameWriter writer = nullptr;
    bool pointer = false, ok = true;
    std::vector<uint8_t> shown;      // the picture as the GIF shows it so far
    // The picture now, row by row: the screen's own rows, and where the pointer is drawn
    // into the frames, those rows copied into `overlay` with the pointer laid over them.
    const uint8_t* rows[kH] = {};
    std::vector<uint8_t> overlay;
    std::vector<uint8_t> cut, packing;   // a change's pixels, and packed, before they are held
    GifFrame frame;                  // the frame being coded, its buffers kept for the next
    // The changes not yet written; the last is held until the next picture is known to
    // differ, as a picture that changes nothing only lengthens it.
    std::deque<Change> held;
    size_t heldBytes = 0;
    bool ordered = false;            // the file's colours are chosen (and the first frame written)
    GifColours colours;
    int64_t takenUs = 0;             // the machine time of the last picture taken
    uint64_t lastVersion = 0;
    int lastPointerX = -1, lastPointerY = -1;
    bool lastPointerOn = false;
};
Frames rec;

// A held change's pixels are packed, as most of a frame is long runs of one byte: a
// header byte h below 128 is followed by h + 1 bytes as they are; h from 128 by one byte
// that repeats h - 125 times (3 to 130). Returns the packed length; out has room for
// n + n / 128 + 1 bytes.
constexpr int kShortestRun = 3, kLongestRun = 130, kMostLiterals = 128;

size_t Pack(const uint8_t* in, size_t n, uint8_t* out) {
    uint8_t* o = out;
    size_t i = 0, literals = 0;   // in[literals, i) waits to be written as it is
    auto putLiterals = [&](size_t end) {
        while (literals < end) {
            size_t k = std::min<size_t>(kMostLiterals, end - literals);
            *o++ = static_cast<uint8_t>(k - 1);
            std::memcpy(o, in + literals, k);
            o += k;
            literals += k;
        }
    };
    while (i < n) {
        const uint8_t v = in[i];
        const uint64_t all = 0x0101010101010101ull * v;
        size_t j = i + 1;
        while (j + 8 <= n && j + 8 - i <= kLongestRun) {
            uint64_t w;
            std::memcpy(&w, in + j, sizeof w);
            if (w != all) break;
            j += 8;
        }
        while (j < n && j - i < kLongestRun && in[j] == v) j++;
        if (j - i >= kShortestRun) {
            putLiterals(i);
            *o++ = static_cast<uint8_t>(j - i + 125);
            *o++ = v;
            literals = j;
        }
        i = j;
    }
    putLiterals(n);
    return static_cast<size_t>(o - out);
}

void Unpack(const std::vector<uint8_t>& packed, uint8_t* out) {
    for (const uint8_t *p = packed.data(), *end = p + packed.size(); p < end;) {
        const uint8_t h = *p++;
        if (h < kMostLiterals) {
            std::memcpy(out, p, h + 1u);
            out += h + 1u;
            p += h + 1u;
        } else {
            std::memset(out, *p++, h - 125u);
            out += h - 125u;
        }
    }
}

// Points rec.rows at the picture now: the screen, with the pointer over it when drawn.
void Compose() {
    const pc::Machine& m = pc::M();
    for (int y = 0; y < kH; y++) rec.rows[y] = &m.pixels[y][0];
    if (rec.pointer && m.pointerCounter == 0 && m.mode == pc::ScreenMode::Graphics) {
        const int x = std::clamp(m.hwMouseX, 0, kW - 1), top = std::clamp(m.hwMouseY, 0, kH - 1);
        if (rec.overlay.empty()) rec.overlay.resize(static_cast<size_t>(kW) * kH);
        for (int y = top; y < std::min(kH, top + kPointerHeight); y++) {
            uint8_t* row = rec.overlay.data() + static_cast<size_t>(y) * kW;
            std::copy(&m.pixels[y][0], &m.pixels[y][0] + kW, row);
            rec.rows[y] = row;
        }
        OverlayPointer(rec.overlay.data(), kW, kH, x, top);   // draws only within those rows
    }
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

// Writes a frame for its delay. A stretch longer than one delay can hold goes on as
// repeats of a frame that changes nothing, so that the GIF lasts exactly as long as the
// run did.
void WriteFrame(const GifFrame& frame, int64_t delay) {
    static const GifFrame unchanged = Unchanged();
    for (const GifFrame* f = &frame; rec.ok && delay > 0; f = &unchanged) {
        int64_t part = delay <= kMaxDelay ? delay : delay - kMaxDelay >= kMinDelay ? kMaxDelay : kMaxDelay - kMinDelay;
        PutFrame(*f, static_cast<int>(part));
        delay -= part;
    }
}

// Chooses the file's colours from the changes held, once.
void Order() {
    if (rec.ordered) return;
    std::vector<GifColourUse> uses;
    uses.reserve(rec.held.size());
    for (const Change& c : rec.held) uses.push_back(c.use);
    rec.colours = ChooseGifColours(uses.data(), uses.size());
    rec.ordered = true;
}

// Codes and writes the changes held, all or all but the last (none once a write failed).
void WriteHeld(bool keepLast) {
    while (rec.ok && rec.held.size() > (keepLast ? 1u : 0u)) {
        Change& c = rec.held.front();
        Unpack(c.packed, rec.cut.data());
        if (c.whole) WholeGifFrame(rec.cut.data(), rec.frame, rec.colours);
        else CodeGifChange(rec.cut.data(), c.rect, rec.colours, rec.frame);
        WriteFrame(rec.frame, c.delay);
        rec.heldBytes -= c.packed.size();
        rec.held.pop_front();
    }
}

// Delays in hundredths, taken from the clock's whole hundredths so they never drift.
int64_t DelayBetween(int64_t fromUs, int64_t untilUs) {
    return std::max<int64_t>(untilUs / 10000 - fromUs / 10000, kMinDelay);
}

// Takes the picture now: the rectangle that differs from what is shown is held as a
// change, from now until the next; a picture the same as the one shown lengthens the
// change before it instead.
void Take(int64_t nowUs) {
    const pc::Machine& m = pc::M();
    rec.lastVersion = m.screenVersion;
    rec.lastPointerX = m.hwMouseX;
    rec.lastPointerY = m.hwMouseY;
    rec.lastPointerOn = m.pointerCounter == 0;
    rec.takenUs = nowUs;
    if (!rec.ok) return;
    Compose();
    Change c;
    c.startUs = nowUs;
    c.whole = rec.held.empty() && !rec.ordered;
    if (c.whole) c.rect = {0, 0, kW, kH};
    else if (!FindGifChange(rec.shown.data(), rec.rows, c.rect)) return;
    const size_t n = static_cast<size_t>(c.rect.width) * c.rect.height;
    c.use = CutGifChange(c.whole ? nullptr : rec.shown.data(), rec.rows, c.rect, rec.cut.data());
    c.packed.assign(rec.packing.data(), rec.packing.data() + Pack(rec.cut.data(), n, rec.packing.data()));
    for (int y = c.rect.top; y < c.rect.top + c.rect.height; y++)
        std::copy(rec.rows[y] + c.rect.left, rec.rows[y] + c.rect.left + c.rect.width,
                  rec.shown.begin() + static_cast<ptrdiff_t>(y) * kW + c.rect.left);
    if (!rec.held.empty()) rec.held.back().delay = DelayBetween(rec.held.back().startUs, nowUs);
    rec.heldBytes += c.packed.size();
    rec.held.push_back(std::move(c));
    if (rec.heldBytes > kMostHeldBytes || rec.held.size() > kMostHeldChanges) Order();
    if (rec.ordered) WriteHeld(true);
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
    rec.cut.resize(static_cast<size_t>(kW) * kH);
    rec.packing.resize(static_cast<size_t>(kW) * kH + kW * kH / kMostLiterals + 1);
    Take(pc::M().timeUs);
}

void CaptureGifFrames() {
    if (!rec.writer) return;
    int64_t now = pc::M().timeUs;
    if (now - rec.takenUs >= kGifFrameUs && Changed()) Take(now);
}

void FinishGifFrames() {
    if (!rec.writer) return;
    int64_t now = pc::M().timeUs;
    if (Changed()) Take(std::max(now, rec.takenUs + kGifFrameUs));
    if (!rec.held.empty()) rec.held.back().delay = DelayBetween(rec.held.back().startUs, std::max(now, rec.takenUs + kGifFrameUs));
    Order();
    WriteHeld(false);
    bool ok = rec.ok;
    rec = Frames{};   // the buffers go with the recording
    rec.ok = ok;
}

bool GifFramesWritten() { return rec.ok; }

}  // namespace front
