// GIF coding: frames as the earlier coder wrote them, chosen again: each shows its picture, and none codes longer.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <string>
#include <vector>

#include "front/core/gif_frame_coder.h"
#include "front/web/gif_encoder.h"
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

// Each frame's coded bytes: its data blocks with their length bytes, and its own colours.
std::vector<size_t> FrameBytes(const std::string& path) {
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

}  // namespace
