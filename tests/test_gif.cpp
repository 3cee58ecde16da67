// GIF capture: frames only when the picture changed, delays from the machine clock, the last frame exact.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace testing_support;

namespace {

TEST(Gif, RecordsTheRunFrameByFrameEndingOnTheFinalPicture) {
    TempDir dir;
    dir.Write("start.app", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n");
    dir.Write("e.txt", "1500 mouse 300 470 0\n2500 mouse 300 300 0\n3000 quit\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--gif", "run.gif", "--screenshot", "end.png"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DecodedGif d = ReadGif(dir.File("run.gif"));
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
    EXPECT_EQ(ReadGif(dir.File("a.gif")).frames, ReadGif(dir.File("b.gif")).frames);
    EXPECT_LT(ReadFile(dir.File("b.gif")).size(), 20000u);
}

TEST(Gif, PointerOnlyWhenAskedFor) {
    TempDir dir;
    dir.Write("start.app", "");
    dir.Write("e.txt", "500 mouse 400 300 0\n900 quit\n");
    ASSERT_EQ(RunExe({"--headless", "--events", "e.txt", "--gif", "plain.gif"}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunExe({"--headless", "--events", "e.txt", "--gif", "pointer.gif", "--gif-pointer"}, dir.path()).exitCode,
              0);
    DecodedGif plain = ReadGif(dir.File("plain.gif")), pointer = ReadGif(dir.File("pointer.gif"));
    EXPECT_EQ(plain.last[300 * 640 + 400], 1);     // desktop blue
    EXPECT_EQ(pointer.last[300 * 640 + 400], 0);   // the arrow's black tip
    EXPECT_EQ(pointer.last[305 * 640 + 402], 15);  // its white fill
}

}  // namespace
