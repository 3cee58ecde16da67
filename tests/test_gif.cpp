// GIF capture: frames only when the picture changed, delays from the machine clock, the last frame exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "front/host/gif.h"
#include "pc/machine.h"
#include "support/gif_reading.h"
#include "support/support.h"

using namespace testing_support;

namespace {

using Screen = std::vector<uint8_t>;

void Show(const Screen& picture) {
    std::memcpy(&pc::M().pixels[0][0], picture.data(), picture.size());
    pc::M().screenVersion++;
}

// Pictures whose frames take each way of writing one: a rectangle of common colours,
// colours outside them (the frame's own table), one pixel in a corner, noise that fills
// the string table (in all sixteen colours and in the common eight), a picture that
// comes back with most of an older one (transparency), an unchanged one, a long idle.
std::vector<Screen> TrickyPictures() {
    const size_t n = static_cast<size_t>(pc::kScreenWidth) * pc::kScreenHeight;
    auto at = [](Screen& s, int x, int y) -> uint8_t& { return s[static_cast<size_t>(y) * pc::kScreenWidth + x]; };
    std::vector<Screen> p;
    p.emplace_back(n, 1);
    p.push_back(p.back());
    for (int y = 100; y < 200; y++)
        for (int x = 50; x < 300; x++) at(p.back(), x, y) = (x / 8 + y / 16) % 2 ? 15 : 7;
    p.push_back(p.back());
    for (int y = 300; y < 316; y++)
        for (int x = 20; x < 500; x++) at(p.back(), x, y) = static_cast<uint8_t>((x * 7 + y) % 16);
    p.push_back(p.back());
    at(p.back(), 639, 479) = 0;
    std::mt19937 random(5);
    p.emplace_back(n);
    for (uint8_t& v : p.back()) v = static_cast<uint8_t>(random() % 16);
    p.emplace_back(n);
    const uint8_t common[] = {1, 15, 7, 0, 9, 8, 6, 2};
    for (uint8_t& v : p.back()) v = common[random() % 8];
    p.push_back(p[2]);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 640; x += 3) at(p.back(), x, y) = 4;
    // A frame drawn around a window that stays: its inside is better left transparent.
    p.push_back(p.back());
    for (int x = 40; x < 320; x++) at(p.back(), x, 90) = at(p.back(), x, 210) = 0;
    for (int y = 90; y <= 210; y++) at(p.back(), 40, y) = at(p.back(), 319, y) = 0;
    p.push_back(p.back());
    return p;
}

// The recorder, driven picture by picture, shows exactly those pictures for exactly
// their times, each frame no larger than the rectangle of what changed.
TEST(Gif, EveryFrameShowsThePictureRecordedForItsTime) {
    TempDir dir;
    ResetForUnitTest();
    const std::vector<Screen> pictures = TrickyPictures();
    // Machine times of the pictures: 30 ms apart, then 700 s of nothing before the last.
    std::vector<int64_t> times;
    for (size_t i = 0; i < pictures.size(); i++) times.push_back(static_cast<int64_t>(i) * 30000);
    times.back() += 700000000;
    Show(pictures[0]);
    ASSERT_TRUE(front::StartGif(dir.File("t.gif"), false));
    for (size_t i = 1; i < pictures.size(); i++) {
        pc::M().timeUs = times[i];
        Show(pictures[i]);
        front::CaptureGifFrame();
    }
    pc::M().timeUs = times.back() + 20000;
    ASSERT_TRUE(front::FinishGif());

    std::vector<Screen> shown;
    std::vector<GifFrameShown> frames;
    std::string error;
    ASSERT_TRUE(ForEachGifFrame(
        dir.File("t.gif"),
        [&](const Screen& picture, const GifFrameShown& f) {
            shown.push_back(picture);
            frames.push_back(f);
        },
        error))
        << error;
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const GifFrameShown& f) { return f.transparent; }));
    // A picture the same as the one before has no frame of its own: its time lengthens the
    // frame before it. The idle stretch of 700 s is that frame, then repeats that change
    // nothing, in delays of at most 655.35 s.
    struct Expected {
        size_t picture;
        int delay;
    };
    std::vector<Expected> expected;
    for (size_t i = 0; i < pictures.size(); i++) {
        int64_t until = i + 1 < pictures.size() ? times[i + 1] : times[i] + 20000;
        int delay = static_cast<int>(until / 10000 - times[i] / 10000);
        if (i > 0 && pictures[i] == pictures[i - 1]) expected.back().delay += delay;
        else expected.push_back({i, delay});
    }
    ASSERT_EQ(expected.size() + 1, pictures.size()) << "the fixture ends on a picture shown twice";
    ASSERT_EQ(shown.size(), expected.size() + 1);
    for (size_t e = 0, f = 0; e < expected.size(); e++, f++) {
        const size_t i = expected[e].picture;
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_TRUE(shown[f] == pictures[i]);
        if (i > 0) {
            // The frame's rectangle is the box around every pixel that changed.
            int left = 640, top = 480, right = -1, bottom = -1;
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < 640; x++)
                    if (pictures[i][y * 640 + x] != pictures[i - 1][y * 640 + x]) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
            EXPECT_EQ(frames[f].left, left);
            EXPECT_EQ(frames[f].top, top);
            EXPECT_EQ(frames[f].width, right - left + 1);
            EXPECT_EQ(frames[f].height, bottom - top + 1);
        }
        if (e + 1 == expected.size()) {
            EXPECT_EQ(frames[f].delayCs + frames[f + 1].delayCs, expected[e].delay);
            EXPECT_TRUE(shown[f + 1] == pictures[i]);
            EXPECT_EQ(frames[f + 1].width * frames[f + 1].height, 1) << "a repeat changes one pixel at most";
            f++;
        } else {
            EXPECT_EQ(frames[f].delayCs, expected[e].delay);
        }
    }
}

TEST(Gif, RecordsTheRunFrameByFrameEndingOnTheFinalPicture) {
    TempDir dir;
    dir.Write("start.app", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n");
    dir.Write("e.txt", "1500 mouse 300 470 0\n2500 mouse 300 300 0\n3000 quit\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--gif", "run.gif", "--screenshot", "end.png"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    GifSummary d = ReadGif(dir.File("run.gif"));
    ASSERT_EQ(d.error, "");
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
    GifSummary plain = ReadGif(dir.File("plain.gif")), pointer = ReadGif(dir.File("pointer.gif"));
    EXPECT_EQ(plain.last[300 * 640 + 400], 1);     // desktop blue
    EXPECT_EQ(pointer.last[300 * 640 + 400], 0);   // the arrow's black tip
    EXPECT_EQ(pointer.last[305 * 640 + 402], 15);  // its white fill
}

}  // namespace
