// Codes GIF image data with LZW over string tables indexed directly, several candidates side by side.
#include "front/common/gif_lzw.h"

namespace front {

namespace {

constexpr int kLastCode = 4095;    // the table's last code: codes are 12 bits at most
constexpr int kLongestWidth = 12;
constexpr int kSymbols = 16;       // indices are below 16
constexpr size_t kBlockBytes = 255;

// The string table: the code of (a string's code, the index that follows), 0 for none (no
// longer string has code 0). Only the entries made since the last clear are cleared again.
// Zero from the start as static data, so that no constructor writes its 128 KB at start-up.
struct StringTable {
    uint16_t code[(kLastCode + 1) * kSymbols] = {};
    uint16_t made[kLastCode + 1] = {};
    int madeCount = 0;
    void Clear() {
        for (int i = 0; i < madeCount; i++) code[made[i]] = 0;
        madeCount = 0;
    }
};
StringTable tables[kMostLzwCandidates];

// Codes least significant bit first into blocks of 255 bytes, each after its length.
struct BlockWriter {
    std::vector<uint8_t>* out = nullptr;
    uint64_t bits = 0;
    int held = 0;
    size_t blockStart = 0;
    void Begin(std::vector<uint8_t>& o) {
        out = &o;
        o.clear();
        bits = 0;
        held = 0;
        blockStart = 0;
        o.push_back(0);
    }
    void Byte(uint8_t b) {
        if (out->size() - blockStart - 1 == kBlockBytes) {
            (*out)[blockStart] = static_cast<uint8_t>(kBlockBytes);
            blockStart = out->size();
            out->push_back(0);
        }
        out->push_back(b);
    }
    void Put(int code, int width) {
        bits |= static_cast<uint64_t>(code) << held;
        held += width;
        while (held >= 8) {
            Byte(static_cast<uint8_t>(bits));
            bits >>= 8;
            held -= 8;
        }
    }
    // A block is begun only for a byte that goes into it, so the last is never empty.
    void Finish() {
        if (held > 0) Byte(static_cast<uint8_t>(bits));
        (*out)[blockStart] = static_cast<uint8_t>(out->size() - blockStart - 1);
    }
};

// One coding in progress: the string being matched, the next code to make, the width.
struct Coder {
    StringTable* table = nullptr;
    BlockWriter writer;
    int clearCode = 0, firstCode = 0, codeBits = 2;
    int current = 0, next = 0, width = 0;
    bool keepFullTable = true, full = false, filled = false;

    void Begin(StringTable& t, std::vector<uint8_t>& out, int bits, bool keep, int first) {
        table = &t;
        writer.Begin(out);
        codeBits = bits;
        clearCode = 1 << bits;
        firstCode = clearCode + 2;
        next = firstCode;
        width = bits + 1;
        keepFullTable = keep;
        full = filled = false;
        table->Clear();
        writer.Put(clearCode, width);
        current = first;
    }
    // A code goes out at the width of the next code to be made, as decoders read it.
    void Put(int code) {
        writer.Put(code, width);
        if (next >= (1 << width) && width < kLongestWidth) width++;
    }
    // The index that the string being matched has no entry for: its code goes out, the
    // longer string is made, and the index starts the next string. Out of line: the
    // matching loop keeps only the string's code, and this runs once a code.
    [[gnu::noinline]] int Miss(int matched, int symbol) {
        current = matched;
        Put(current);
        int key = current * kSymbols + symbol;
        if (next < kLastCode) {
            table->code[key] = static_cast<uint16_t>(next++);
            table->made[table->madeCount++] = static_cast<uint16_t>(key);
        } else if (!full) {
            // The table is full (its last code is never made: a decoder makes one more
            // entry than the coder, a code late). Here giflib starts afresh.
            filled = true;
            if (keepFullTable) {
                full = true;
            } else {
                writer.Put(clearCode, width);
                table->Clear();
                next = firstCode;
                width = codeBits + 1;
            }
        }
        current = symbol;
        return symbol;
    }
    void End(int matched) {
        current = matched;
        Put(current);
        writer.Put(clearCode + 1, width);   // the end code
        writer.Finish();
    }
};
Coder coders[kMostLzwCandidates];
std::vector<uint8_t> coded[kMostLzwCandidates], clearing;

// The string `matched` followed by `symbol`: its code where the table has it, otherwise a miss.
inline int Follow(const uint16_t* code, int matched, int symbol, Coder& coder) {
    int found = code[matched * kSymbols + symbol];
    return found ? found : coder.Miss(matched, symbol);
}

// Codes the candidates, `n` of them (1 to 3), side by side: each follows its own chain of
// table lookups, and side by side the processor overlaps them.
void CodeSideBySide(const LzwCandidate* c, int n, size_t count) {
    const uint8_t *a = c[0].indices, *b = c[n > 1 ? 1 : 0].indices, *d = c[n > 2 ? 2 : 0].indices;
    const uint16_t *codeA = tables[0].code, *codeB = tables[1].code, *codeD = tables[2].code;
    int matchedA = coders[0].current, matchedB = coders[1].current, matchedD = coders[2].current;
    if (n == 1) {
        for (size_t i = 1; i < count; i++) matchedA = Follow(codeA, matchedA, a[i], coders[0]);
    } else if (n == 2) {
        for (size_t i = 1; i < count; i++) {
            matchedA = Follow(codeA, matchedA, a[i], coders[0]);
            matchedB = Follow(codeB, matchedB, b[i], coders[1]);
        }
    } else {
        for (size_t i = 1; i < count; i++) {
            matchedA = Follow(codeA, matchedA, a[i], coders[0]);
            matchedB = Follow(codeB, matchedB, b[i], coders[1]);
            matchedD = Follow(codeD, matchedD, d[i], coders[2]);
        }
    }
    int matched[kMostLzwCandidates] = {matchedA, matchedB, matchedD};
    for (int k = 0; k < n; k++) coders[k].End(matched[k]);
}

void CodeOne(const LzwCandidate& c, size_t count, bool keep, std::vector<uint8_t>& out) {
    coders[0].Begin(tables[0], out, c.codeBits, keep, c.indices[0]);
    CodeSideBySide(&c, 1, count);
}

}  // namespace

int CodeShortestLzw(const LzwCandidate* candidates, int candidateCount, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    if (count == 0 || candidateCount < 1) return 0;
    int n = candidateCount < kMostLzwCandidates ? candidateCount : kMostLzwCandidates;
    for (int k = 0; k < n; k++) coders[k].Begin(tables[k], coded[k], candidates[k].codeBits, true, candidates[k].indices[0]);
    CodeSideBySide(candidates, n, count);
    int best = 0;
    for (int k = 0; k < n; k++) {
        if (coders[k].filled) {
            CodeOne(candidates[k], count, false, clearing);
            if (clearing.size() < coded[k].size()) coded[k].swap(clearing);
        }
        if (coded[k].size() < coded[best].size()) best = k;
    }
    out.swap(coded[best]);
    return best;
}

}  // namespace front
