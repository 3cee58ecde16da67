// GIF's LZW coding of a frame's indices, choosing when to clear the string table, for a few candidate frames at once, and searched again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace front {

// One way to write a frame: its indices, each below 1 << codeBits (2 to 4).
struct LzwCandidate {
    const uint8_t* indices = nullptr;
    int codeBits = 2;
};
constexpr int kMostLzwCandidates = 4;

// Codes each candidate (up to kMostLzwCandidates, all `count` indices long) as a frame's
// image data: data blocks of at most 255 bytes, each after its length byte, ready for
// the file (without the empty block that ends them). When the string table fills up,
// the coder either starts it afresh at once or goes on with the full table to the end
// (decoders take both), whichever codes shorter. The candidates are coded side by side,
// and out gets the shortest; returns its number in the list.
// Each candidate's coding is marked along the way, for ImproveLzw.
int CodeShortestLzw(const LzwCandidate* candidates, int candidateCount, size_t count, std::vector<uint8_t>& out);

// Searches the coding CodeShortestLzw just made for its candidate `chosen` (nothing coded
// in between), whose indices are copied in `indices`, and which out holds: each index may
// also be read as alternatives[i] (the same where it has no other reading; every one below
// 1 << the candidate's codeBits). From the last stretch of indices alike back, each is
// read the other way and the rest coded again from the mark before it, and every reading
// that makes the whole shorter is kept (swapped into indices, the old one into
// alternatives); a greedy parse is no shortest one, and a stretch read another way shifts
// every string after it. It stops before the indices coded again would pass `budget`. A
// coding that filled its table is left as it is. Returns whether out was made shorter.
bool ImproveLzw(int chosen, uint8_t* indices, uint8_t* alternatives, size_t count, size_t budget,
                std::vector<uint8_t>& out);

// Codes a frame whose indices may each be read as another that shows the same (an
// unchanged pixel: its colour or the transparent index): alternatives[i] is the other
// reading of the ith index, or the index itself. Each string is the longest the table
// holds over either reading, the first reading where both reach as far; the table is
// kept when it fills. Every alternative must be below 1 << codeBits.
void CodeLzwWithChoices(const LzwCandidate& candidate, const uint8_t* alternatives, size_t count,
                        std::vector<uint8_t>& out);

}  // namespace front
