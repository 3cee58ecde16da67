// GIF's LZW coding searched again: what a search keeps decodes to the readings it reports, and only shorter codings are kept.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "front/core/gif_lzw.h"
#include "front/core/gif_blocks.h"
#include "support/support.h"

using namespace testing_support;

namespace {

constexpr int kWidth = 240, kHeight = 60;
constexpr size_t kCount = static_cast<size_t>(kWidth) * kHeight;

// The indices giflib reads from image data coded for a kWidth x kHeight frame.
std::vector<uint8_t> Decoded(const std::vector<uint8_t>& data, int codeBits) {
    front::GifFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.codeBits = codeBits;
    frame.allColours = codeBits > 3;
    frame.data = data;
    std::string file;
    front::PutGifStart(file);
    front::PutGifFrame(file, frame, 2);
    front::PutGifEnd(file);
    TempDir dir;
    dir.Write("lzw.gif", file);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(dir.File("lzw.gif").c_str(), &error);
    std::vector<uint8_t> indices;
    if (gif && DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
        indices.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + kCount);
    if (gif) DGifCloseFile(gif, &error);
    return indices;
}

// Rows alike (runs of 1, 2 and 0) but for a stretch in every fifth row given as index 3
// that may also be read as the row's own 2 (unchanged pixels below the transparent
// index's colour, say): read so, those rows code as repeats of the others.
void Rows(std::vector<uint8_t>& indices, std::vector<uint8_t>& alternatives) {
    for (size_t i = 0; i < kCount; i++) {
        const size_t x = i % kWidth, y = i / kWidth;
        const uint8_t own = x < 100 ? 1 : x < 200 ? 2 : 0;
        const bool given3 = y % 5 == 4 && x >= 120 + y % 9 && x < 180;
        indices[i] = given3 ? 3 : own;
        alternatives[i] = own;
    }
}

// Indices of all sixteen values, scrambled, so that the string table fills.
void Noise(std::vector<uint8_t>& indices, std::vector<uint8_t>& alternatives) {
    uint32_t state = 12345;
    for (size_t i = 0; i < kCount; i++) {
        state = state * 1103515245u + 12345u;
        indices[i] = static_cast<uint8_t>((state >> 16) & 15);
        alternatives[i] = static_cast<uint8_t>(i % 3 == 0 ? (indices[i] + 1) & 15 : indices[i]);
    }
}

}  // namespace

TEST(GifLzw, ASearchKeepsOnlyShorterReadingsAndSaysWhichItKept) {
    struct Case {
        const char* name;
        void (*make)(std::vector<uint8_t>&, std::vector<uint8_t>&);
        int codeBits;
        size_t budget;
        bool shorter;   // whether the search finds a shorter coding
    } cases[] = {
        {"rows, searched", Rows, 2, 3 * kCount, true},
        {"rows, no budget", Rows, 2, 0, false},
        {"a table that fills", Noise, 4, 3 * kCount, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> indices(kCount), alternatives(kCount);
        c.make(indices, alternatives);
        const std::vector<uint8_t> given = indices, otherGiven = alternatives;
        const front::LzwCandidate candidate{indices.data(), c.codeBits};
        std::vector<uint8_t> out;
        ASSERT_EQ(front::CodeShortestLzw(&candidate, 1, kCount, out), 0);
        const std::vector<uint8_t> before = out;
        const bool shorter = front::ImproveLzw(0, indices.data(), alternatives.data(), kCount, c.budget, out);
        EXPECT_EQ(shorter, c.shorter);
        if (!shorter) {
            EXPECT_EQ(out, before);
            EXPECT_EQ(indices, given);
        } else {
            EXPECT_LT(out.size(), before.size());
        }
        // What it keeps decodes to the readings it reports, each one of the two it was given.
        EXPECT_EQ(Decoded(out, c.codeBits), indices);
        size_t read = 0;
        for (size_t i = 0; i < kCount; i++) {
            const bool asGiven = indices[i] == given[i] && alternatives[i] == otherGiven[i];
            const bool swapped = indices[i] == otherGiven[i] && alternatives[i] == given[i];
            ASSERT_TRUE(asGiven || swapped) << "index " << i;
            read += !asGiven;
        }
        EXPECT_EQ(read > 0, shorter);
    }
}
