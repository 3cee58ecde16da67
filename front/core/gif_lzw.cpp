// Codes GIF image data with LZW over string tables indexed directly, several candidates side by side, and searches a coding again from marks along it.
#include "front/core/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace front {

namespace {

constexpr int kLastCode = 4095;    // the table's last code: codes are 12 bits at most
constexpr int kLongestWidth = 12;
constexpr int kSymbols = 16;       // indices are below 16
constexpr size_t kBlockBytes = 255;

// The string table: the code of (a string's code, the index that follows), 0 for none (no
// longer string has code 0), at (code << codeBits) + index: a frame of 2-bit indices
// uses a quarter of it, which stays in the processor's nearer caches. Only the entries
// made since the last clear are cleared again.
// Zero from the start as static data, so that no constructor writes its 128 KB at start-up.
struct StringTable {
    uint16_t code[(kLastCode + 1) * kSymbols] = {};
    uint16_t made[kLastCode + 1] = {};
    int madeCount = 0;
    void Clear() { Undo(0); }
    // Back to the first `count` entries made.
    void Undo(int count) {
        for (int i = count; i < madeCount; i++) code[made[i]] = 0;
        madeCount = count;
    }
};
StringTable tables[kMostLzwCandidates + 1];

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
    // (All zero until Begin, so that the coders and the marks that copy them take no room in the file.)
    int clearCode = 0, firstCode = 0, codeBits = 0;
    int current = 0, next = 0, width = 0;
    bool keepFullTable = false, full = false, filled = false;
    // Where the table first filled: the index that began the next string there, and the
    // writer as it stood, so that a coding that clears can go on from that place.
    size_t filledAt = 0, filledBytes = 0;
    int filledSymbol = 0, filledWidth = 0;
    BlockWriter filledWriter;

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
    // The coding that clears the table, taken up where `kept`, which kept it, first
    // filled it: the same bytes up to there, then the clear code.
    void ResumeClearing(StringTable& t, const Coder& kept, const std::vector<uint8_t>& keptOut, std::vector<uint8_t>& out) {
        table = &t;
        out.assign(keptOut.begin(), keptOut.begin() + static_cast<std::ptrdiff_t>(kept.filledBytes));
        writer = kept.filledWriter;
        writer.out = &out;
        codeBits = kept.codeBits;
        clearCode = kept.clearCode;
        firstCode = kept.firstCode;
        width = kept.filledWidth;
        keepFullTable = full = false;
        filled = true;
        StartAfresh();
        current = kept.filledSymbol;
    }
    void StartAfresh() {
        writer.Put(clearCode, width);
        table->Clear();
        next = firstCode;
        width = codeBits + 1;
    }
    // A code goes out at the width of the next code to be made, as decoders read it.
    void Put(int code) {
        writer.Put(code, width);
        if (next >= (1 << width) && width < kLongestWidth) width++;
    }
    // The index (the `at`th) that the string being matched has no entry for: its code
    // goes out, the longer string is made, and the index starts the next string. Out of
    // line: the matching loop keeps only the string's code, and this runs once a code.
    [[gnu::noinline]] int Miss(int matched, int symbol, size_t at) {
        current = matched;
        Put(current);
        int key = (current << codeBits) + symbol;
        if (next < kLastCode) {
            table->code[key] = static_cast<uint16_t>(next++);
            table->made[table->madeCount++] = static_cast<uint16_t>(key);
        } else if (!full) {
            // The table is full (its last code is never made: a decoder makes one more
            // entry than the coder, a code late). Here giflib starts afresh.
            if (!filled) {
                filled = true;
                filledAt = at;
                filledSymbol = symbol;
                filledWidth = width;
                filledWriter = writer;
                filledBytes = writer.out->size();
            }
            if (keepFullTable) full = true;
            else StartAfresh();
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
// The candidates' coders, and one more that codes the table-clearing variant, so that
// each candidate's table stays as its coding left it.
constexpr int kClearingCoder = kMostLzwCandidates;
Coder coders[kMostLzwCandidates + 1];
StringTable& clearingTable = tables[kMostLzwCandidates];
std::vector<uint8_t> coded[kMostLzwCandidates], clearing, trial;

// The string `matched` followed by the `at`th index: its code where the table has it, otherwise a miss.
inline int Follow(const uint16_t* code, int bits, int matched, const uint8_t* indices, size_t at, Coder& coder) {
    int symbol = indices[at], found = code[(matched << bits) + symbol];
    return found ? found : coder.Miss(matched, symbol, at);
}

// A coding as it stood before the `at`th index, for a search to go on from there again:
// the coder (its string, writer and widths), its bytes and table entries so far.
struct Mark {
    Coder coder;
    size_t at = 0, outBytes = 0;
    int madeCount = 0;
};
// Marks are taken every kMarkSpan indices, up to kMostMarks (a whole screen's worth): a
// search starting at a place codes at most that many indices before it again (more past
// the last mark).
constexpr size_t kMarkSpan = 2048, kMostMarks = 160;
Mark marks[kMostLzwCandidates][kMostMarks];
size_t markCount[kMostLzwCandidates];
size_t markedCount = 0;

// Codes the indices from `from` up to `to` of the candidates, `n` of them (1 to 4), side by
// side, each coder cs[k] going on from the string it holds: each follows its own chain of
// table lookups, and side by side the processor overlaps them.
void CodeRange(const LzwCandidate* c, int n, Coder* cs, size_t from, size_t to) {
    const uint8_t *a = c[0].indices, *b = c[n > 1 ? 1 : 0].indices, *d = c[n > 2 ? 2 : 0].indices,
                  *e = c[n > 3 ? 3 : 0].indices;
    Coder &ca = cs[0], &cb = cs[n > 1 ? 1 : 0], &cd = cs[n > 2 ? 2 : 0], &ce = cs[n > 3 ? 3 : 0];
    const uint16_t *codeA = ca.table->code, *codeB = cb.table->code, *codeD = cd.table->code, *codeE = ce.table->code;
    int matchedA = ca.current, matchedB = cb.current, matchedD = cd.current, matchedE = ce.current;
    const int bitsA = c[0].codeBits, bitsB = c[n > 1 ? 1 : 0].codeBits, bitsD = c[n > 2 ? 2 : 0].codeBits,
              bitsE = c[n > 3 ? 3 : 0].codeBits;
    if (n == 1) {
        for (size_t i = from; i < to; i++) matchedA = Follow(codeA, bitsA, matchedA, a, i, ca);
    } else if (n == 2) {
        for (size_t i = from; i < to; i++) {
            matchedA = Follow(codeA, bitsA, matchedA, a, i, ca);
            matchedB = Follow(codeB, bitsB, matchedB, b, i, cb);
        }
    } else if (n == 3) {
        for (size_t i = from; i < to; i++) {
            matchedA = Follow(codeA, bitsA, matchedA, a, i, ca);
            matchedB = Follow(codeB, bitsB, matchedB, b, i, cb);
            matchedD = Follow(codeD, bitsD, matchedD, d, i, cd);
        }
    } else {
        for (size_t i = from; i < to; i++) {
            matchedA = Follow(codeA, bitsA, matchedA, a, i, ca);
            matchedB = Follow(codeB, bitsB, matchedB, b, i, cb);
            matchedD = Follow(codeD, bitsD, matchedD, d, i, cd);
            matchedE = Follow(codeE, bitsE, matchedE, e, i, ce);
        }
    }
    // (Where n is smaller the unused names alias cs[0], which is stored last.)
    ce.current = matchedE;
    cd.current = matchedD;
    cb.current = matchedB;
    ca.current = matchedA;
}

// Codes the candidates side by side from the `from`th index to the end, then ends each coding.
void CodeSideBySide(const LzwCandidate* c, int n, Coder* cs, size_t from, size_t count) {
    CodeRange(c, n, cs, from, count);
    for (int k = 0; k < n; k++) cs[k].End(cs[k].current);
}

// The longest string the table holds from one place on, where every index may also be
// read as its alternative. The search walks on by each index's own reading (its
// alternative where only that is in the table), noting every place where the
// alternative also goes on; then it walks on from each of those, the last noted first,
// and keeps the string that reaches furthest, the first found where two reach as far.
// Each node of the table's tree is walked at most once: a string is one node.
struct ChoiceSearch {
    const uint16_t* code = nullptr;
    const uint8_t *own = nullptr, *other = nullptr;
    size_t count = 0;
    int bits = 0;   // set for each coding (zero until then, so that the search takes no room in the file)
    uint32_t stamp = 0;
    uint32_t seen[kLastCode + 1] = {};   // the search that last walked through each code
    struct Branch {
        size_t at;   // the place after the node
        int node;
    };
    Branch branches[kLastCode + 1] = {};

    struct Found {
        size_t end;   // one past the string's last index
        int code;
    };
    // The longest string that begins with `first`, the index read just before `from`.
    Found Longest(int first, size_t from) {
        stamp++;
        Found best{0, first};
        int pending = 0;
        branches[pending++] = {from, first};
        while (pending > 0) {
            Branch b = branches[--pending];
            int node = b.node;
            size_t at = b.at;
            seen[node] = stamp;
            while (at < count) {
                int mine = own[at], theirs = other[at];
                int next = code[(node << bits) + mine];
                if (theirs != mine) {
                    int alternative = code[(node << bits) + theirs];
                    if (!next) next = alternative;
                    else if (alternative) branches[pending++] = {at + 1, alternative};
                }
                if (!next) break;
                node = next;
                seen[node] = stamp;
                at++;
            }
            if (at > best.end) best = {at, node};
        }
        return best;
    }
};
ChoiceSearch choices;

}  // namespace

void CodeLzwWithChoices(const LzwCandidate& candidate, const uint8_t* alternatives, size_t count,
                        std::vector<uint8_t>& out) {
    out.clear();
    markedCount = 0;   // its coding takes the first candidate's table: nothing marked holds after it
    if (count == 0) return;
    const uint8_t* own = candidate.indices;
    choices.code = tables[0].code;
    choices.own = own;
    choices.other = alternatives;
    choices.count = count;
    choices.bits = candidate.codeBits;
    // The string beginning at `at`, with whichever reading of its first index reaches further.
    int first = 0;
    uint32_t stamp = 0;
    auto begin = [&](size_t at) {
        first = own[at];
        ChoiceSearch::Found found = choices.Longest(first, at + 1);
        stamp = choices.stamp;
        if (alternatives[at] != own[at]) {
            ChoiceSearch::Found other = choices.Longest(alternatives[at], at + 1);
            if (other.end > found.end) {
                first = alternatives[at];
                found = other;
                stamp = choices.stamp;
            }
        }
        return found;
    };
    Coder& coder = coders[0];
    tables[0].Clear();
    ChoiceSearch::Found string = begin(0);
    coder.Begin(tables[0], out, candidate.codeBits, true, first);
    while (string.end < count) {
        size_t at = string.end;
        int matched = string.code;
        string = begin(at);
        coder.Miss(matched, first, at);
        // The string just made follows `matched`: where the search went through it, the
        // next string may now reach further.
        if (choices.seen[matched] == stamp) string = choices.Longest(first, at + 1);
    }
    coder.End(string.code);
}

int CodeShortestLzw(const LzwCandidate* candidates, int candidateCount, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    markedCount = 0;
    if (count == 0 || candidateCount < 1) return 0;
    int n = candidateCount < kMostLzwCandidates ? candidateCount : kMostLzwCandidates;
    for (int k = 0; k < n; k++) {
        coders[k].Begin(tables[k], coded[k], candidates[k].codeBits, true, candidates[k].indices[0]);
        markCount[k] = 0;
    }
    // Span by span, each coding marked before each span (for ImproveLzw).
    for (size_t at = 1; at < count;) {
        for (int k = 0; k < n && markCount[k] < kMostMarks; k++)
            marks[k][markCount[k]++] = {coders[k], at, coded[k].size(), tables[k].madeCount};
        const size_t to = std::min(count, (at / kMarkSpan + 1) * kMarkSpan);
        CodeRange(candidates, n, coders, at, to);
        at = to;
    }
    for (int k = 0; k < n; k++) coders[k].End(coders[k].current);
    markedCount = count;
    int best = 0;
    for (int k = 0; k < n; k++) {
        if (coders[k].filled) {
            // Clearing the table instead codes the same up to where it filled.
            Coder& c = coders[kClearingCoder];
            c.ResumeClearing(clearingTable, coders[k], coded[k], clearing);
            CodeSideBySide(&candidates[k], 1, &c, coders[k].filledAt + 1, count);
            if (clearing.size() < coded[k].size()) coded[k].swap(clearing);
        }
        if (coded[k].size() < coded[best].size()) best = k;
    }
    out.swap(coded[best]);
    return best;
}

bool ImproveLzw(int chosen, uint8_t* indices, uint8_t* alternatives, size_t count, size_t budget,
                std::vector<uint8_t>& out) {
    // (A coding of two indices or more has its first mark; one of fewer has no stretch.)
    if (static_cast<unsigned>(chosen) >= kMostLzwCandidates || count != markedCount || coders[chosen].filled)
        return false;
    const Mark* chosenMarks = marks[chosen];
    StringTable& table = tables[chosen];
    Coder& c = coders[kClearingCoder];
    const LzwCandidate reading{indices, coders[chosen].codeBits};
    bool improved = false;
    size_t spent = 0, i = count;
    // The stretches from the last back, each a run of indices read the other way alike (the
    // first index, which begins every coding, is never read another way).
    while (i > 1) {
        i--;
        if (alternatives[i] == indices[i]) continue;
        const size_t end = i + 1;
        while (i > 1 && indices[i - 1] == indices[end - 1] && alternatives[i - 1] == alternatives[end - 1]) i--;
        const size_t start = i;
        // The mark at or before the stretch (the first at index 1, the rest every kMarkSpan):
        // the coding is the same up to there, and goes on from its table and bytes then.
        const size_t last = markCount[chosen] - 1, slot = start / kMarkSpan;
        const Mark& mark = chosenMarks[slot < last ? slot : last];
        spent += count - mark.at;
        if (spent > budget) break;
        table.Undo(mark.madeCount);
        c = mark.coder;
        const std::vector<uint8_t>& best = out;
        trial.assign(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(mark.outBytes));
        c.writer.out = &trial;
        // (Every index of a stretch is alike, and so is every alternative.)
        const uint8_t own = indices[start], other = alternatives[start];
        std::memset(indices + start, other, end - start);
        CodeSideBySide(&reading, 1, &c, mark.at, count);
        if (trial.size() < out.size()) {
            out.swap(trial);
            std::memset(alternatives + start, own, end - start);
            improved = true;
        } else {
            std::memset(indices + start, own, end - start);
        }
    }
    return improved;
}

}  // namespace front
