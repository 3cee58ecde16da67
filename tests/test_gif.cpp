// GIF capture: frames only when the picture changed, delays from the machine clock, the last frame exact.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include "support/support.h"

using namespace testing_support;

namespace {

struct Decoded {
    int frames = 0;
    int totalDelayCs = 0;
    std::vector<uint8_t> last;   // the picture after every frame is laid on
};

Decoded Decode(const std::string& path) {
    Decoded d;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot read " << path;
        return d;
    }
    d.last.assign(static_cast<size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage& im = gif->SavedImages[i];
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) d.totalDelayCs += gcb.DelayTime;
        const GifImageDesc& r = im.ImageDesc;
        for (int y = 0; y < r.Height; y++)
            for (int x = 0; x < r.Width; x++)
                d.last[static_cast<size_t>(r.Top + y) * gif->SWidth + r.Left + x] = im.RasterBits[y * r.Width + x];
    }
    d.frames = gif->ImageCount;
    DGifCloseFile(gif, &error);
    return d;
}

TEST(Gif, RecordsTheRunFrameByFrameEndingOnTheFinalPicture) {
    TempDir dir;
    dir.Write("start.app", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n");
    dir.Write("e.txt", "1500 mouse 300 470 0\n2500 mouse 300 300 0\n3000 quit\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--gif", "run.gif", "--screenshot", "end.png"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Decoded d = Decode(dir.File("run.gif"));
    Picture end = ReadPng(dir.File("end.png"));
    ASSERT_EQ(end.index.size(), d.last.size());
    EXPECT_TRUE(end.index == d.last) << "the last frame shows the final screen";
    EXPECT_GT(d.frames, 20);                       // animations give many frames
    EXPECT_LE(d.frames, 3000 / 20 + 2);            // at most one per 20 ms of machine time
    EXPECT_NEAR(d.totalDelayCs, 300, 3) << "delays add up to the run's machine time";
}

TEST(Gif, AnIdleDesktopAddsNoFrames) {
    TempDir dir;
    dir.Write("start.app", "");
    ASSERT_EQ(RunExe({"--headless", "--until", "2000", "--gif", "a.gif"}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunExe({"--headless", "--until", "20000", "--gif", "b.gif"}, dir.path()).exitCode, 0);
    EXPECT_EQ(Decode(dir.File("a.gif")).frames, Decode(dir.File("b.gif")).frames);
    EXPECT_LT(ReadFile(dir.File("b.gif")).size(), 20000u);
}

TEST(Gif, PointerOnlyWhenAskedFor) {
    TempDir dir;
    dir.Write("start.app", "");
    dir.Write("e.txt", "500 mouse 400 300 0\n900 quit\n");
    ASSERT_EQ(RunExe({"--headless", "--events", "e.txt", "--gif", "plain.gif"}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunExe({"--headless", "--events", "e.txt", "--gif", "pointer.gif", "--gif-pointer"}, dir.path()).exitCode,
              0);
    Decoded plain = Decode(dir.File("plain.gif")), pointer = Decode(dir.File("pointer.gif"));
    EXPECT_EQ(plain.last[300 * 640 + 400], 1);     // desktop blue
    EXPECT_EQ(pointer.last[300 * 640 + 400], 0);   // the arrow's black tip
    EXPECT_EQ(pointer.last[305 * 640 + 402], 15);  // its white fill
}

}  // namespace
