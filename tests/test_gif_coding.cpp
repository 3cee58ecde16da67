// GIF coding: frames as the earlier coder wrote them, chosen again: each shows its picture, and none codes longer.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "front/core/gif_capture.h"
#include "front/core/gif_frame_coder.h"
#include "front/core/gif_lzw.h"
#include "front/web/gif_encoder.h"
#include "pc/machine.h"
#include "support/gif_reading.h"
#include "support/support.h"

using namespace testing_support;

namespace {

// Frames 26, 69, 70 and 91 of the README's minimise recording, the screen outside each
// frame's rectangle made blue, each as a whole picture and then its frame, as the coder
// wrote them before it weighed readings of unchanged pixels and fewer bits (commit
// 27511aa): a message box opening over a window, the pointer moving from the desktop
// onto the box's light-blue title bar and on over it, and both windows coming back from
// the taskbar.
const std::string kBefore = TIVORA_SOURCE_DIR "/tests/fixtures/gif_frames_before.gif";

// The examples' start script as its first window opens, two whole pictures: the frame
// between them is 417 x 201 pixels, 19,167 of them unchanged, most of those the desktop's
// blue (the transparent index's own colour) and a band at the right over another
// window's colours.
const std::string kWindowOpening = TIVORA_SOURCE_DIR "/tests/fixtures/gif_window_opening.gif";

// The indices of a file's frame `k` as coded (before they are laid over the picture), and
// its transparent index (-1: none).
std::vector<uint8_t> FrameIndices(const std::string& path, int k, int& transparent) {
    std::vector<uint8_t> indices;
    transparent = -1;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return indices;
    if (DGifSlurp(gif) == GIF_OK && k < gif->ImageCount) {
        const SavedImage& image = gif->SavedImages[k];
        indices.assign(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, k, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    DGifCloseFile(gif, &error);
    return indices;
}

// Each frame's coded bytes: its data blocks with their length bytes, and its own colours;
// and each frame's LZW code size.
std::vector<size_t> FrameBytes(const std::string& path, std::vector<int>* codeSizes = nullptr) {
    std::vector<size_t> sizes;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return sizes;
    GifRecordType type = TERMINATE_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &type) != GIF_OK) break;
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK) break;
            size_t bytes = gif->Image.ColorMap ? 3u * gif->Image.ColorMap->ColorCount : 0;
            int codeSize = 0;
            if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) break;
            if (codeSizes) codeSizes->push_back(codeSize);
            for (; block; DGifGetCodeNext(gif, &block)) bytes += 1u + block[0];
            sizes.push_back(bytes);
        } else if (type == EXTENSION_RECORD_TYPE) {
            int label = 0;
            if (DGifGetExtension(gif, &label, &block) != GIF_OK) break;
            while (block) DGifGetExtensionNext(gif, &block);
        }
    } while (type != TERMINATE_RECORD_TYPE);
    DGifCloseFile(gif, &error);
    return sizes;
}

TEST(GifCoding, EachFrameChosenAgainShowsItsPictureInFewerBytes) {
    const GifPictures fixture = ReadGifPictures(kBefore);
    ASSERT_EQ(fixture.error, "");
    const std::vector<std::vector<uint8_t>>& pictures = fixture.pictures;
    const std::vector<size_t> before = FrameBytes(kBefore);
    ASSERT_EQ(pictures.size(), 8u);
    ASSERT_EQ(before.size(), pictures.size());

    front::BeginGifBytes();
    front::GifFrame frame;
    for (size_t k = 0; k < pictures.size(); k += 2) {
        SCOPED_TRACE("frame pair " + std::to_string(k / 2));
        front::WholeGifFrame(pictures[k].data(), frame);
        ASSERT_TRUE(front::PutGifBytesFrame(frame, 2));
        ASSERT_TRUE(front::ChooseGifFrame(pictures[k].data(), pictures[k + 1].data(), frame));
        ASSERT_TRUE(front::PutGifBytesFrame(frame, 3));
        EXPECT_LT(frame.data.size() + (frame.allColours ? 48u : 0u), before[k + 1]);
    }
    TempDir dir;
    dir.Write("again.gif", front::EndGifBytes());
    const GifPictures shown = ReadGifPictures(dir.File("again.gif"));
    ASSERT_EQ(shown.error, "");
    ASSERT_EQ(shown.pictures.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        EXPECT_TRUE(shown.pictures[i] == pictures[i]) << "picture " << i;
        EXPECT_EQ(shown.delaysCs[i], i % 2 ? 3 : 2);
    }
}

// The window opening's unchanged pixels coded all transparent code shorter than all as
// their colours, and shorter than any other way the coder weighed before it searched (the
// 3,818 bytes it wrote then); a search that reads some of them the other way codes
// shorter still. The frame keeps some unchanged pixels of other colours transparent and
// some as their colour, and shows the picture exactly.
TEST(GifCoding, AWindowOpeningReadsItsUnchangedPixelsBothWaysInFewerBytes) {
    const GifPictures fixture = ReadGifPictures(kWindowOpening);
    ASSERT_EQ(fixture.error, "");
    ASSERT_EQ(fixture.pictures.size(), 2u);
    const std::vector<uint8_t>&shown = fixture.pictures[0], &next = fixture.pictures[1];
    front::GifFrame frame;
    ASSERT_TRUE(front::ChooseGifFrame(shown.data(), next.data(), frame));
    ASSERT_EQ(frame.width * frame.height, 417 * 201);
    ASSERT_GE(frame.transparent, 0);

    front::BeginGifBytes();
    front::GifFrame whole;
    front::WholeGifFrame(shown.data(), whole);
    ASSERT_TRUE(front::PutGifBytesFrame(whole, 2));
    ASSERT_TRUE(front::PutGifBytesFrame(frame, 3));
    TempDir dir;
    dir.Write("opening.gif", front::EndGifBytes());
    const GifPictures again = ReadGifPictures(dir.File("opening.gif"));
    ASSERT_EQ(again.error, "");
    ASSERT_EQ(again.pictures.size(), 2u);
    EXPECT_TRUE(again.pictures[1] == next);

    // The two plain readings of the same rectangle, coded at the frame's code size.
    const size_t n = static_cast<size_t>(frame.width) * frame.height;
    const uint8_t t = static_cast<uint8_t>(frame.transparent);
    std::vector<uint8_t> asColours(n), allClear(n);
    size_t keptClear = 0, keptColour = 0;   // unchanged pixels of another colour than the transparent index's
    int transparent = -1;
    const std::vector<uint8_t> coded = FrameIndices(dir.File("opening.gif"), 1, transparent);
    ASSERT_EQ(coded.size(), n);
    ASSERT_EQ(transparent, frame.transparent);
    for (size_t i = 0; i < n; i++) {
        const size_t at = (frame.top + i / frame.width) * pc::kScreenWidth + frame.left + i % frame.width;
        const uint8_t own = front::DefaultGifColours().index[next[at]];
        const bool unchanged = shown[at] == next[at];
        asColours[i] = own;
        allClear[i] = unchanged ? t : own;
        if (unchanged && own != t) (coded[i] == t ? keptClear : keptColour)++;
    }
    std::vector<uint8_t> colourData, clearData;
    const front::LzwCandidate colourWay{asColours.data(), frame.codeBits}, clearWay{allClear.data(), frame.codeBits};
    front::CodeShortestLzw(&colourWay, 1, n, colourData);
    front::CodeShortestLzw(&clearWay, 1, n, clearData);
    EXPECT_LT(clearData.size(), colourData.size());
    EXPECT_EQ(clearData.size(), 3818u);
    EXPECT_LT(frame.data.size(), clearData.size());
    EXPECT_GT(keptClear, 0u);
    EXPECT_GT(keptColour, 0u);
}

// The first four of a file's colours are the four that let most frames code 2-bit
// indices; kGifColours's own where no other does better, and all sixteen in the file's
// table where a frame's changing pixels need a colour outside the common eight.
TEST(GifCoding, TheColourOrderFollowsTheFrames) {
    constexpr uint16_t kBlue = 1 << 1, kWhite = 1 << 15, kGreen = 1 << 2, kGrey = 1 << 7, kBlack = 1 << 0,
                       kRed = 1 << 4;
    struct Case {
        const char* what;
        std::vector<front::GifColourUse> uses;
        std::vector<int> firstFour;   // machine colours, in order
        int table;
    };
    const std::vector<Case> cases = {
        {"no frames", {}, {1, 15, 7, 0}, 8},
        {"the shell's own colours", {{kBlue | kWhite | kGrey | kBlack, kWhite}}, {1, 15, 7, 0}, 8},
        {"green beside blue and white, twice",
         {{kBlue | kWhite | kGrey | kBlack, kBlack}, {kBlue | kWhite | kGreen, kGreen}, {kBlue | kGreen, kWhite | kGreen}},
         {1, 15, 2, 0}, 8},
        {"a tie keeps the own order",
         {{kBlue | kGreen, kBlue | kGreen}, {kGrey | kBlack | kWhite, kGrey | kBlack | kWhite}},
         {1, 15, 7, 0}, 8},
        {"red only where nothing changes", {{kBlue | kRed, kBlue}}, {1, 15, 7, 0}, 8},
        {"red where pixels change", {{kBlue | kRed, kRed}}, {1, 15, 7, 0}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const front::GifColours colours = front::ChooseGifColours(c.uses.data(), c.uses.size());
        EXPECT_EQ(colours.tableCount, c.table);
        std::vector<int> four(colours.colour, colours.colour + 4), all(colours.colour, colours.colour + 16);
        std::sort(four.begin(), four.end());
        std::vector<int> want = c.firstFour;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(four, want);
        std::sort(all.begin(), all.end());
        for (int i = 0; i < 16; i++) EXPECT_EQ(all[i], i);   // every colour once
        for (int b = 0; b < 256; b++) EXPECT_EQ(colours.colour[colours.index[b]], b & 15);
    }
}

// A recording drawn straight into the machine's screen: a blue screen on which green
// and white boxes come one by one, then (past the most changes a recording holds before
// it chooses its colours, or not) a small square that turns white and green by turns.
// Every picture shows for its time, the boxes code 2-bit indices (green among the first
// four), and the file has one start whatever it held.
TEST(GifCoding, ARecordingChoosesItsColoursFromItsFrames) {
    const size_t n = static_cast<size_t>(pc::kScreenWidth) * pc::kScreenHeight;
    auto fill = [](std::vector<uint8_t>& p, int x, int y, int w, int h, uint8_t colour) {
        for (int r = y; r < y + h; r++) std::fill_n(p.begin() + r * pc::kScreenWidth + x, w, colour);
    };
    auto picture = [&](int k) {
        std::vector<uint8_t> p(n, 1);
        for (int b = 0; b < std::min(k, 6); b++) fill(p, 50 + 70 * b, 100, 60, 40, b % 2 ? 15 : 2);
        if (k > 6) fill(p, 600, 400, 4, 4, k % 2 ? 15 : 2);
        return p;
    };
    for (int squares : {0, 600}) {
        SCOPED_TRACE(squares ? "past the most held" : "all held");
        pc::ResetMachine(12 * 3600);
        pc::Machine& m = pc::M();
        const int pictures = 7 + squares;
        auto show = [&](int k) {
            const std::vector<uint8_t> p = picture(k);
            std::memcpy(&m.pixels[0][0], p.data(), n);
            m.screenVersion++;
        };
        show(0);
        front::BeginGifBytes();
        front::StartGifFrames(false, front::PutGifBytesFrame);
        for (int k = 1; k < pictures; k++) {
            m.timeUs += 30000;
            show(k);
            front::CaptureGifFrames();
        }
        m.timeUs += 30000;
        front::FinishGifFrames();
        ASSERT_TRUE(front::GifFramesWritten());
        TempDir dir;
        dir.Write("run.gif", front::EndGifBytes());
        int shown = 0;
        std::string error;
        ASSERT_TRUE(ForEachGifFrame(
            dir.File("run.gif"),
            [&](const std::vector<uint8_t>& p, const GifFrameShown& frame) {
                EXPECT_TRUE(p == picture(shown)) << "picture " << shown;
                EXPECT_EQ(frame.delayCs, 3) << "picture " << shown;
                shown++;
            },
            error))
            << error;
        EXPECT_EQ(shown, pictures);
        std::vector<int> codeSizes;
        FrameBytes(dir.File("run.gif"), &codeSizes);
        ASSERT_GE(codeSizes.size(), 7u);
        for (size_t i = 1; i <= 6; i++) EXPECT_EQ(codeSizes[i], 2) << "box " << i;
    }
}

}  // namespace
