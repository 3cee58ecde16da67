// Chooses a GIF frame's rectangle, colour indices and transparency for the fewest coded bytes.
#include "front/core/gif_frame_coder.h"

#include <algorithm>
#include <cstring>

#include "front/core/gif_lzw.h"

namespace front {

const uint8_t kGifColours[pc::kColours] = {1, 15, 7, 0, 9, 8, 6, 2, 3, 4, 5, 10, 11, 12, 13, 14};

namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;

// Colour number -> GIF index, for every byte a pixel could hold (only the low four bits
// are a colour).
struct IndexOf {
    uint8_t of[256];
    IndexOf() {
        for (int c = 0; c < 256; c++)
            for (int i = 0; i < pc::kColours; i++)
                if (kGifColours[i] == (c & (pc::kColours - 1))) of[c] = static_cast<uint8_t>(i);
    }
};
const IndexOf indexOf;

int CodeBitsFor(int largestIndex) { return largestIndex < 4 ? 2 : largestIndex < 8 ? 3 : 4; }

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The first place where a and b differ, eight bytes at a time; n when they do not.
int FirstDifference(const uint8_t* a, const uint8_t* b, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        if (uint64_t d = Word(a + i) ^ Word(b + i)) return i + __builtin_ctzll(d) / 8;
    for (; i < n; i++)
        if (a[i] != b[i]) return i;
    return n;
}

// The last place where a and b differ; -1 when they do not.
int LastDifference(const uint8_t* a, const uint8_t* b, int n) {
    int i = n;
    for (; i >= 8; i -= 8)
        if (uint64_t d = Word(a + i - 8) ^ Word(b + i - 8)) return i - 1 - __builtin_clzll(d) / 8;
    for (; i > 0; i--)
        if (a[i - 1] != b[i - 1]) return i - 1;
    return -1;
}

// The frame's own pixels and which of them stay as they were, and its other ways of
// writing; a whole screen each, used from frame to frame. `fitting` holds the colours
// that fit fewer bits, then the other reading of each pixel.
struct Scratch {
    uint8_t opaque[kW * kH], same[kW * kH], clear[kW * kH], runs[kW * kH], fitting[kW * kH], fit[kW * kH];
    uint8_t cameFrom[kW * kH];
    uint32_t runStart[kW * kH + 1];
    std::vector<uint8_t> tried;   // a way's coded data, while it is weighed against the best so far
};
Scratch scratch;

// Each pixel that stays as it was is either its colour or the transparent index: this
// picks, for the whole rectangle in the order the coder reads it, the choice with the
// fewest changes from one index to the next (long runs code short). Within a run of
// pixels alike (the same colour, all changing or all staying) one choice serves the
// whole run, so the choices are weighed run by run. Returns whether any pixel is
// transparent in it.
bool FewestRuns(const uint8_t* colour, const uint8_t* same, size_t n, int transparent, uint8_t* out) {
    constexpr int kNever = 1 << 28;
    uint32_t* starts = scratch.runStart;
    uint8_t* from = scratch.cameFrom;   // per run: bit 0 for its colour, bit 1 for transparent; set: the run before was transparent
    size_t runs = 0;
    starts[runs++] = 0;
    for (size_t i = 1; i < n; i++) {
        // Eight pixels at a time while nothing changes from one to the next.
        while (i + 8 <= n && Word(colour + i) == Word(colour + i - 1) && Word(same + i) == Word(same + i - 1)) i += 8;
        if (i < n && (colour[i] != colour[i - 1] || same[i] != same[i - 1])) starts[runs++] = static_cast<uint32_t>(i);
    }
    starts[runs] = static_cast<uint32_t>(n);
    int asColour = 0, asClear = same[0] ? 0 : kNever;
    for (size_t r = 1; r < runs; r++) {
        int c = colour[starts[r]], before = colour[starts[r] - 1];
        int colourFromColour = asColour + (c != before), colourFromClear = asClear + (c != transparent);
        int clearFromColour = asColour + (before != transparent), clearFromClear = asClear;
        asColour = std::min(colourFromColour, colourFromClear);
        asClear = same[starts[r]] ? std::min(clearFromColour, clearFromClear) : kNever;
        from[r] = static_cast<uint8_t>((colourFromClear < colourFromColour) | (clearFromClear <= clearFromColour) << 1);
    }
    unsigned clear = asClear < asColour, anyClear = 0;
    for (size_t r = runs; r-- > 0;) {
        uint32_t first = starts[r], length = starts[r + 1] - first;
        if (clear) std::memset(out + first, transparent, length);
        else std::memcpy(out + first, colour + first, length);
        anyClear |= clear;
        clear = (from[r] >> clear) & 1;
    }
    return anyClear != 0;
}

// The largest of the indices.
int Largest(const uint8_t* indices, size_t n) {
    uint8_t largest = 0;
    for (size_t i = 0; i < n; i++) largest = std::max(largest, indices[i]);
    return largest;
}

void Finish(GifFrame& frame, int largest, int transparent) {
    frame.transparent = transparent;
    frame.codeBits = CodeBitsFor(largest);
    frame.allColours = largest >= kGifCommonColours;
}

}  // namespace

void WholeGifFrame(const uint8_t* next, GifFrame& frame) {
    frame.left = frame.top = 0;
    frame.width = kW;
    frame.height = kH;
    const size_t n = static_cast<size_t>(kW) * kH;
    uint8_t* opaque = scratch.opaque;
    for (size_t i = 0; i < n; i++) opaque[i] = indexOf.of[next[i]];
    Finish(frame, Largest(opaque, n), -1);
    LzwCandidate whole{opaque, frame.codeBits};
    CodeShortestLzw(&whole, 1, n, frame.data);
}

bool ChooseGifFrame(const uint8_t* shown, const uint8_t* next, GifFrame& frame) {
    auto row = [](const uint8_t* picture, int y) { return picture + static_cast<size_t>(y) * kW; };
    int top = 0, bottom = kH - 1;
    while (top < kH && std::memcmp(row(shown, top), row(next, top), kW) == 0) top++;
    if (top == kH) return false;
    while (std::memcmp(row(shown, bottom), row(next, bottom), kW) == 0) bottom--;
    // Only the part of each row outside the columns found so far needs looking at.
    int left = kW, right = -1;
    for (int y = top; y <= bottom; y++) {
        const uint8_t *a = row(shown, y), *b = row(next, y);
        left = std::min(left, FirstDifference(a, b, left));
        int after = right + 1, last = LastDifference(a + after, b + after, kW - after);
        if (last >= 0) right = after + last;
    }
    const int w = right - left + 1, h = bottom - top + 1;
    const size_t n = static_cast<size_t>(w) * h;
    uint8_t *opaque = scratch.opaque, *same = scratch.same;
    unsigned changedUse = 0;   // bit i: a pixel that changes shows index i
    size_t unchanged = 0;
    for (int y = 0; y < h; y++) {
        const uint8_t *a = row(shown, top + y) + left, *b = row(next, top + y) + left;
        uint8_t *o = opaque + static_cast<size_t>(y) * w, *s = same + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; x++) o[x] = indexOf.of[b[x]];
        if (std::memcmp(a, b, w) == 0) {
            std::memset(s, 1, w);
            unchanged += w;
            continue;
        }
        unsigned rowSame = 0;
        for (int x = 0; x < w; x++) {
            s[x] = a[x] == b[x];
            rowSame += s[x];
        }
        unchanged += rowSame;
        for (int x = 0; x < w; x++) changedUse |= (1u << o[x]) & (s[x] - 1u);
    }
    frame.left = left;
    frame.top = top;
    frame.width = w;
    frame.height = h;
    int largest = Largest(opaque, n);
    LzwCandidate ways[kMostLzwCandidates] = {{opaque, CodeBitsFor(largest)}};
    int wayCount = 1, largestOf[kMostLzwCandidates] = {largest};
    // The transparent index: the first that no changing pixel shows.
    int transparent = changedUse == 0xFFFF ? -1 : __builtin_ctz(~changedUse);
    const uint8_t t = static_cast<uint8_t>(transparent);
    uint8_t *clear = scratch.clear, *runs = scratch.runs, *fit = scratch.fit;
    bool anyClear = false;
    if (unchanged > 0 && transparent >= 0) {
        // More ways to write it: every unchanged pixel transparent; the fewest runs between
        // that and every pixel its colour (when that is not the first way); and, where the
        // changing pixels and the transparent index take fewer bits than the picture does,
        // the fewest runs with every unchanged pixel beyond those bits transparent, in
        // those bits.
        for (size_t i = 0; i < n; i++) clear[i] = same[i] ? t : opaque[i];
        largestOf[1] = std::max(31 - __builtin_clz(changedUse), transparent);
        ways[wayCount++] = {clear, CodeBitsFor(largestOf[1])};
        anyClear = FewestRuns(opaque, same, n, transparent, runs);
        // (The runs are often every unchanged pixel transparent: then that way is not coded twice.)
        if (anyClear && std::memcmp(runs, clear, n) != 0) {
            largestOf[wayCount] = Largest(runs, n);
            ways[wayCount] = {runs, CodeBitsFor(largestOf[wayCount])};
            wayCount++;
        }
        const int fewer = CodeBitsFor(largestOf[1]);
        if (fewer < CodeBitsFor(largest)) {
            uint8_t* fitting = scratch.fitting;
            for (size_t i = 0; i < n; i++) {
                uint8_t beyond = -static_cast<uint8_t>(same[i] & (opaque[i] >> fewer != 0));
                fitting[i] = static_cast<uint8_t>((t & beyond) | (opaque[i] & ~beyond));
            }
            FewestRuns(fitting, same, n, transparent, fit);
            largestOf[wayCount] = largestOf[1];
            ways[wayCount] = {fit, fewer};
            wayCount++;
        }
    }
    int chosen = CodeShortestLzw(ways, wayCount, n, frame.data);
    int chosenLargest = largestOf[chosen];
    bool chosenClear = chosen != 0;
    if (anyClear) {
        // The fewest runs again, with every unchanged pixel free to be read as either its
        // colour or transparent, whichever makes the longer string; kept where shorter.
        uint8_t* other = scratch.fitting;
        for (size_t i = 0; i < n; i++) {
            uint8_t isClear = -static_cast<uint8_t>(runs[i] == t), isSame = -same[i];
            uint8_t flipped = static_cast<uint8_t>((opaque[i] & isClear) | (t & ~isClear));
            other[i] = static_cast<uint8_t>((flipped & isSame) | (runs[i] & ~isSame));
        }
        const int either = std::max(largest, transparent);
        std::vector<uint8_t>& tried = scratch.tried;
        CodeLzwWithChoices({runs, CodeBitsFor(either)}, other, n, tried);
        if (tried.size() < frame.data.size()) {
            frame.data.swap(tried);
            chosenLargest = either;
            chosenClear = true;
        }
    }
    Finish(frame, chosenLargest, chosenClear ? transparent : -1);
    return true;
}

}  // namespace front
