// Chooses a GIF frame's rectangle, colour indices and transparency for the fewest coded bytes.
#include "front/core/gif_frame_coder.h"

#include <algorithm>
#include <cstring>

#include "front/core/gif_lzw.h"

namespace front {

const uint8_t kGifColours[pc::kColours] = {1, 15, 7, 0, 9, 8, 6, 2, 3, 4, 5, 10, 11, 12, 13, 14};

namespace {

constexpr int kW = pc::kScreenWidth, kH = pc::kScreenHeight;

const GifColours defaultColours = GifColoursInOrder(kGifColours, kGifCommonColours);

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
// that fit fewer bits, then the other reading of each pixel (for the search, and then for
// the choices); `cameFrom`, once the fewest runs are found, the readings searched.
struct Scratch {
    uint8_t opaque[kW * kH], same[kW * kH], clear[kW * kH], runs[kW * kH], fitting[kW * kH], fit[kW * kH];
    uint8_t cameFrom[kW * kH], marked[kW * kH];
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

void Finish(GifFrame& frame, int largest, int transparent, const GifColours& colours) {
    frame.transparent = transparent;
    frame.codeBits = CodeBitsFor(largest);
    frame.allColours = largest >= colours.tableCount;
    frame.colours = &colours;
}

// A frame whose shortest way takes at least a byte for this many pixels is searched for
// readings of its unchanged pixels that code shorter, coding its indices again up to
// kSearchRounds times their number: the bytes a search saves grow with the bytes coded,
// its time with the pixels, and in the sparser frames it seldom found one.
constexpr size_t kSearchPixelsPerByte = 50;
constexpr size_t kSearchRounds = 3;

const uint8_t* Row(const uint8_t* picture, int stride, int y) { return picture + static_cast<size_t>(y) * stride; }

// Codes the frame's ways (CodeGifChange) with `transparent` as the transparent index, into
// out; returns the largest index of the way kept, or -1 when it is every pixel its colour
// (no pixel transparent).
int CodeWays(size_t n, size_t unchanged, int largest, unsigned changedUse, int transparent, std::vector<uint8_t>& outData) {
    const uint8_t *opaque = scratch.opaque, *same = scratch.same;
    LzwCandidate ways[kMostLzwCandidates] = {{opaque, CodeBitsFor(largest)}};
    int wayCount = 1, largestOf[kMostLzwCandidates] = {largest};
    const uint8_t t = static_cast<uint8_t>(transparent);
    uint8_t *clear = scratch.clear, *runs = scratch.runs, *fit = scratch.fit;
    bool anyClear = false;
    if (unchanged > 0 && transparent >= 0) {
        // More ways to write it: every unchanged pixel transparent; the fewest runs between
        // that and every pixel its colour (when that is not the first way); and, where the
        // changing pixels and the transparent index take fewer bits than the picture does,
        // the fewest runs with every unchanged pixel beyond those bits transparent, in
        // those bits.
        for (size_t i = 0; i < n; i++) {
            // (Without a branch: which pixels stay is no pattern a branch predictor learns.)
            uint8_t isSame = -same[i];
            clear[i] = static_cast<uint8_t>((t & isSame) | (opaque[i] & ~isSame));
        }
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
    int chosen = CodeShortestLzw(ways, wayCount, n, outData);
    int chosenLargest = largestOf[chosen];
    bool chosenClear = chosen != 0;
    if (unchanged > 0 && transparent >= 0 && outData.size() * kSearchPixelsPerByte >= n) {
        // The way kept, each unchanged pixel free to be read the other way (its colour or
        // transparent) where that fits the way's bits.
        const uint8_t* kept = ways[chosen].indices;
        const int bits = ways[chosen].codeBits;
        uint8_t *searched = scratch.cameFrom, *other = scratch.fitting;
        for (size_t i = 0; i < n; i++) {
            const uint8_t k = kept[i], o = k == t ? opaque[i] : t;
            searched[i] = k;
            other[i] = same[i] && (o >> bits) == 0 ? o : k;
        }
        if (ImproveLzw(chosen, searched, other, n, kSearchRounds * n, outData)) chosenClear = true;
    }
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
        if (tried.size() < outData.size()) {
            outData.swap(tried);
            chosenLargest = either;
            chosenClear = true;
        }
    }
    return chosenClear ? chosenLargest : -1;
}

}  // namespace

const GifColours& DefaultGifColours() { return defaultColours; }

GifColours GifColoursInOrder(const uint8_t colour[pc::kColours], int tableCount) {
    GifColours c;
    c.tableCount = tableCount;
    for (int i = 0; i < pc::kColours; i++) c.colour[i] = colour[i];
    for (int b = 0; b < 256; b++)
        for (int i = 0; i < pc::kColours; i++)
            if (colour[i] == (b & (pc::kColours - 1))) c.index[b] = static_cast<uint8_t>(i);
    return c;
}

GifColours ChooseGifColours(const GifColourUse* uses, size_t count) {
    unsigned common = 0;   // bit c: machine colour c is among the common eight
    for (int i = 0; i < kGifCommonColours; i++) common |= 1u << kGifColours[i];
    // A frame codes 2-bit indices when the first four hold every colour it shows, or every
    // colour its changing pixels show and one more index, the transparent one.
    auto fitsTwoBits = [](const GifColourUse& u, unsigned firstFour) {
        return (u.all & ~firstFour) == 0 || ((u.changed & ~firstFour) == 0 && u.changed != firstFour);
    };
    unsigned bestFour = 0;
    size_t bestCount = 0;
    bool outside = false;   // some frame's changing pixels show a colour outside the common eight
    for (size_t f = 0; f < count; f++) outside = outside || (uses[f].changed & ~common) != 0;
    // Every four of the common eight, kGifColours's own first four first, so that it is
    // kept where another does no better.
    unsigned candidates[70], n = 0;
    const unsigned ownFour = 1u << kGifColours[0] | 1u << kGifColours[1] | 1u << kGifColours[2] | 1u << kGifColours[3];
    candidates[n++] = ownFour;
    for (unsigned pick = 0; pick < 256; pick++) {
        if (__builtin_popcount(pick) != 4) continue;
        unsigned four = 0;
        for (int i = 0; i < kGifCommonColours; i++)
            if (pick >> i & 1) four |= 1u << kGifColours[i];
        if (four != ownFour) candidates[n++] = four;
    }
    for (unsigned k = 0; k < n; k++) {
        size_t fit = 0;
        for (size_t f = 0; f < count; f++) fit += fitsTwoBits(uses[f], candidates[k]);
        if (k == 0 || fit > bestCount) {
            bestCount = fit;
            bestFour = candidates[k];
        }
    }
    // The chosen four in kGifColours's order, then the rest of it.
    uint8_t order[pc::kColours];
    int placed = 0;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < pc::kColours; i++) {
            bool inFour = i < kGifCommonColours && (bestFour >> kGifColours[i] & 1);
            if (inFour == (pass == 0)) order[placed++] = kGifColours[i];
        }
    return GifColoursInOrder(order, outside ? pc::kColours : kGifCommonColours);
}

void WholeGifFrame(const uint8_t* next, GifFrame& frame, const GifColours& colours) {
    frame.left = frame.top = 0;
    frame.width = kW;
    frame.height = kH;
    const size_t n = static_cast<size_t>(kW) * kH;
    uint8_t* opaque = scratch.opaque;
    for (size_t i = 0; i < n; i++) opaque[i] = colours.index[next[i]];
    Finish(frame, Largest(opaque, n), -1, colours);
    LzwCandidate whole{opaque, frame.codeBits};
    CodeShortestLzw(&whole, 1, n, frame.data);
}

bool FindGifChange(const uint8_t* shown, const uint8_t* const* nextRows, GifRect& rect) {
    int top = 0, bottom = kH - 1;
    while (top < kH && std::memcmp(Row(shown, kW, top), nextRows[top], kW) == 0) top++;
    if (top == kH) return false;
    while (std::memcmp(Row(shown, kW, bottom), nextRows[bottom], kW) == 0) bottom--;
    // Only the part of each row outside the columns found so far needs looking at.
    int left = kW, right = -1;
    for (int y = top; y <= bottom; y++) {
        const uint8_t *a = Row(shown, kW, y), *b = nextRows[y];
        left = std::min(left, FirstDifference(a, b, left));
        int after = right + 1, last = LastDifference(a + after, b + after, kW - after);
        if (last >= 0) right = after + last;
    }
    rect = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

GifColourUse CutGifChange(const uint8_t* shown, const uint8_t* const* nextRows, const GifRect& rect, uint8_t* out) {
    for (int y = 0; y < rect.height; y++) {
        const size_t at = static_cast<size_t>(rect.top + y) * kW + rect.left;
        const uint8_t* b = nextRows[rect.top + y] + rect.left;
        uint8_t* o = out + static_cast<size_t>(y) * rect.width;
        if (shown) {
            const uint8_t* a = shown + at;
            int x = 0;
            // Eight at a time: a byte of a ^ b that is not zero has its top bit set in `differs`.
            constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kTop = 0x8080808080808080ull, kColour = 0x0F0F0F0F0F0F0F0Full;
            for (; x + 8 <= rect.width; x += 8) {
                uint64_t wa = Word(a + x), wb = Word(b + x), t = wa ^ wb;
                uint64_t differs = (((t & kLow7) + kLow7) | t) & kTop;
                uint64_t w = (wb & kColour) | ((differs ^ kTop) >> 3);
                std::memcpy(o + x, &w, sizeof w);
            }
            for (; x < rect.width; x++)
                o[x] = static_cast<uint8_t>((b[x] & (pc::kColours - 1)) | (a[x] == b[x] ? kGifUnchanged : 0));
        } else {
            for (int x = 0; x < rect.width; x++) o[x] = static_cast<uint8_t>(b[x] & (pc::kColours - 1));
        }
    }
    // Which bytes are held: eight pixels at a time where they repeat the eight before.
    const size_t n = static_cast<size_t>(rect.width) * rect.height;
    uint8_t seen[2 * pc::kColours] = {};
    uint64_t before = ~uint64_t{0};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = Word(out + i);
        if (w == before) continue;
        before = w;
        for (int k = 0; k < 8; k++) seen[out[i + k]] = 1;
    }
    for (; i < n; i++) seen[out[i]] = 1;
    unsigned all = 0, changed = 0;
    for (int c = 0; c < pc::kColours; c++) {
        changed |= seen[c] ? 1u << c : 0;
        all |= seen[c] | seen[kGifUnchanged + c] ? 1u << c : 0;
    }
    GifColourUse use;
    use.all = static_cast<uint16_t>(all);
    use.changed = static_cast<uint16_t>(changed);
    return use;
}

bool ChooseGifFrame(const uint8_t* shown, const uint8_t* next, GifFrame& frame, const GifColours& colours) {
    const uint8_t* rows[kH];
    for (int y = 0; y < kH; y++) rows[y] = Row(next, kW, y);
    GifRect rect;
    if (!FindGifChange(shown, rows, rect)) return false;
    CutGifChange(shown, rows, rect, scratch.marked);
    CodeGifChange(scratch.marked, rect, colours, frame);
    return true;
}

void CodeGifChange(const uint8_t* marked, const GifRect& rect, const GifColours& colours, GifFrame& frame) {
    const int left = rect.left, top = rect.top;
    const int w = rect.width, h = rect.height;
    const size_t n = static_cast<size_t>(w) * h;
    uint8_t *opaque = scratch.opaque, *same = scratch.same;
    unsigned changedUse = 0;   // bit i: a pixel that changes shows index i
    size_t unchanged = 0;
    uint8_t index[2 * pc::kColours];   // a held byte -> its GIF index (its own copy: no aliasing)
    std::memcpy(index, colours.index, sizeof index);
    // Eight pixels at a time; where they repeat the eight before (long runs are the rule),
    // their indices are those found for them.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t before = ~uint64_t{0}, beforeIndices = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t w = Word(marked + i), sameBytes = (w >> 4) & kOnes;
        if (w != before) {
            before = w;
            uint8_t o[8];
            for (int k = 0; k < 8; k++) {
                const uint8_t m = marked[i + k];
                o[k] = index[m];
                changedUse |= (1u << o[k]) & ((m >> 4) - 1u);
            }
            std::memcpy(&beforeIndices, o, sizeof o);
        }
        std::memcpy(opaque + i, &beforeIndices, 8);
        std::memcpy(same + i, &sameBytes, 8);
        unchanged += static_cast<size_t>((sameBytes * kOnes) >> 56);   // the sum of its eight bytes, each 0 or 1
    }
    for (; i < n; i++) {
        const uint8_t m = marked[i], o = index[m], sm = m >> 4;
        opaque[i] = o;
        same[i] = sm;
        unchanged += sm;
        changedUse |= (1u << o) & (sm - 1u);
    }
    frame.left = left;
    frame.top = top;
    frame.width = w;
    frame.height = h;
    const int largest = Largest(opaque, n);
    // The transparent index: the first that no changing pixel shows.
    const int transparent = changedUse == 0xFFFF ? -1 : __builtin_ctz(~changedUse);
    const int clearLargest = CodeWays(n, unchanged, largest, changedUse, transparent, frame.data);
    Finish(frame, clearLargest >= 0 ? clearLargest : largest, clearLargest >= 0 ? transparent : -1, colours);
}

}  // namespace front
