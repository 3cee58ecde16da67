// The history's packing: every checkpoint unpacks to its own bytes, whatever lies where against the words compared.
#include <gtest/gtest.h>

#include <string>

#include "front/core/history_pack.h"

namespace {

std::string Packed(const std::string& raw, const std::string* before) {
    std::string out;
    front::PackCheckpoint(raw, before ? before->data() : nullptr, out);
    return out;
}

std::string Unpacked(const std::string& packed, const std::string& before) {
    std::string raw = before;
    front::UnpackCheckpoint(packed, raw);
    return raw;
}

// A buffer of bytes that seldom repeat, so that only the runs a case puts in are runs.
std::string Varied(size_t n, int seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 37 + seed * 11 + (i >> 3)) & 0xff);
    return s;
}

// A change of one to a few bytes at every offset within and across the words compared,
// in buffers of lengths around them (a tail shorter than a word among them): the packed
// changes give the new bytes back, and stay small.
TEST(HistoryPack, ChangesAtEveryOffsetUnpackToTheirOwnBytes) {
    for (size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 64u, 67u}) {
        const std::string before = Varied(n, 1);
        EXPECT_EQ(Packed(before, &before).size(), 5u) << n;   // one step keeps it all
        for (size_t at = 0; at < n; at++) {
            for (size_t width : {1u, 2u, 9u}) {
                std::string raw = before;
                for (size_t k = at; k < at + width && k < n; k++) raw[k] = static_cast<char>(~raw[k]);
                const std::string packed = Packed(raw, &before);
                ASSERT_EQ(Unpacked(packed, before), raw) << n << " at " << at << " width " << width;
                EXPECT_LE(packed.size(), 3 * 5 + width + 8) << n << " at " << at << " width " << width;
            }
        }
    }
}

// Runs of one byte, of every length about the shortest that packs as a run and about a
// word, at every offset: packed whole and against a checkpoint before them.
TEST(HistoryPack, RunsUnpackToTheirOwnBytesWholeAndAsChanges) {
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 40u}) {
        for (size_t at = 0; at < 12; at++) {
            const std::string before = Varied(at + length + 13, 2);
            std::string raw = Varied(before.size(), 3);
            raw.replace(at, length, length, '\x5a');
            EXPECT_EQ(Unpacked(Packed(raw, nullptr), std::string(raw.size(), '\0')), raw)
                << length << " at " << at;
            EXPECT_EQ(Unpacked(Packed(raw, &before), before), raw) << length << " at " << at;
        }
    }
    // A screen of one colour packs whole to a single run.
    const std::string screen(640 * 480, '\x01');
    EXPECT_EQ(Packed(screen, nullptr).size(), 6u);
}

// Packed in pieces, each against its own piece of the checkpoint before, a checkpoint
// unpacks as one, wherever the pieces meet its changes.
TEST(HistoryPack, PiecesUnpackAsOne) {
    const std::string before = Varied(100, 4);
    std::string raw = before;
    raw.replace(30, 12, 12, '\x07');
    raw[61] = 'x';
    for (size_t cut : {0u, 5u, 30u, 36u, 42u, 61u, 62u, 100u}) {
        std::string packed;
        front::PackCheckpoint(std::string_view(raw).substr(0, cut), before.data(), packed);
        front::PackCheckpoint(std::string_view(raw).substr(cut), before.data() + cut, packed);
        EXPECT_EQ(Unpacked(packed, before), raw) << cut;
    }
}

// A stretch known to be as before (an unchanged screen) is one step, not looked at: here it
// is made to differ, so that a packing that looked would be seen. Changes and runs just
// before and after it, and none, unpack to their own bytes.
TEST(HistoryPack, AKnownStretchIsKeptWithoutALook) {
    const std::string before = Varied(120, 5);
    for (size_t change : {0u, 30u, 39u, 80u, 81u, 119u}) {
        std::string raw = before;
        raw.replace(40, 40, 40, '\x33');   // the known stretch, 40 to 80: kept as before all the same
        std::string want = raw;
        want.replace(40, 40, before, 40, 40);
        if (change < 40 || change >= 80) want[change] = raw[change] = static_cast<char>(~raw[change]);
        std::string packed;
        front::PackCheckpoint(raw, before.data(), packed, 40, 40);
        EXPECT_EQ(Unpacked(packed, before), want) << change;
    }
}

}  // namespace
