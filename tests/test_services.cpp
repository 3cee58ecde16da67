// The display, mouse, keyboard, clock and random services of the virtual PC, as the shell sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/state.h"
#include "pc/machine.h"
#include "pc/sanitized.h"
#include "pc/video.h"
#include "screen/screen.h"
#include "support/support.h"

using testing_support::Pixel;
using testing_support::ResetForUnitTest;

namespace {

class Services : public ::testing::Test {
protected:
    void SetUp() override { ResetForUnitTest(); }
    static int CountColour(int colour) {
        int n = 0;
        for (int y = 0; y < pc::kScreenHeight; y++)
            for (int x = 0; x < pc::kScreenWidth; x++) n += Pixel(x, y) == colour;
        return n;
    }
};

TEST_F(Services, FilledBoxCornersInAnyOrderAndClipped) {
    struct Case { double x1, y1, x2, y2; int expected; };
    const Case cases[] = {
        {90, 40, 100, 50, 11 * 11},
        {100, 50, 90, 40, 11 * 11},
        {-10, -10, 4, 4, 25},          // clipped at the top-left corner
        {630, 470, 700, 900, 10 * 10}, // clipped at the bottom-right
        {2.5, 0, 3.5, 0, 3},           // 2.5 rounds to 2, 3.5 to 4
        {800, 10, 900, 20, 0},         // wholly off screen: nothing, no error
    };
    for (const Case& c : cases) {
        ResetForUnitTest();
        FillBox(c.x1, c.y1, c.x2, c.y2, 4);
        EXPECT_EQ(CountColour(4), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(desk.errorCount, 0);
    }
}

TEST_F(Services, LinesBoxesAndCirclesAreClipped) {
    DrawLine(-50, 10, 50, 10, 4);
    EXPECT_EQ(CountColour(4), 51);
    EXPECT_EQ(Pixel(0, 10), 4);
    EXPECT_EQ(Pixel(50, 10), 4);
    EXPECT_EQ(Pixel(51, 10), 0);

    DrawBox(10, 100, 20, 110, 5);        // outline only, both corners drawn
    EXPECT_EQ(Pixel(10, 100), 5);
    EXPECT_EQ(Pixel(20, 110), 5);
    EXPECT_EQ(Pixel(15, 105), 0);
    EXPECT_EQ(CountColour(5), 40);

    DrawCircle(300, 300, 5, 8);          // radius 5 outline around the centre
    EXPECT_EQ(Pixel(305, 300), 8);
    EXPECT_EQ(Pixel(295, 300), 8);
    EXPECT_EQ(Pixel(300, 295), 8);
    EXPECT_EQ(Pixel(300, 305), 8);
    EXPECT_EQ(Pixel(300, 300), 0);
    DrawCircle(0, 0, 5, 9);              // partly off screen: no error
    DrawLine(-32768, -32768, 32767, 32767, 3);
    EXPECT_EQ(Pixel(100, 100), 3);
    EXPECT_EQ(desk.errorCount, 0);
}

TEST_F(Services, CoordinateBeyondSixteenBitsFailsWithNoEffect) {
    FillBox(0, 0, 32767.5, 10, 4);       // rounds to 32768
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(CountColour(4), 0);
    DrawLine(-32768.6, 0, 0, 0, 4);
    EXPECT_EQ(desk.errorCount, 2);
    EXPECT_EQ(desk.fileErrorFlag, 1);
}

TEST_F(Services, TextColourOutsideRangeKeepsThePreviousOne) {
    SetTextColour(4);
    SetTextColour(16);
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(pc::M().textColour, 4);
    SetTextColour(14.5);                 // halves to even: 14
    EXPECT_EQ(pc::M().textColour, 14);
    SetTextColour(-1);
    EXPECT_EQ(desk.errorCount, 2);
}

TEST_F(Services, PrintLineWrapsAfterColumnEightyAndMovesToTheNextRow) {
    SetTextColour(15);
    SetTextCursor(1, 79);
    PrintLine("ABC");
    EXPECT_EQ(pc::M().cursorRow, 3);
    EXPECT_EQ(pc::M().cursorColumn, 1);
    auto cellHasInk = [](int row, int column) {
        for (int y = (row - 1) * 16; y < row * 16; y++)
            for (int x = (column - 1) * 8; x < column * 8; x++)
                if (Pixel(x, y) == 15) return true;
        return false;
    };
    EXPECT_TRUE(cellHasInk(1, 79));
    EXPECT_TRUE(cellHasInk(1, 80));
    EXPECT_TRUE(cellHasInk(2, 1));      // "C" wrapped into row 2
    EXPECT_FALSE(cellHasInk(2, 2));
}

// A front end presents, records and goes idle by the screen's change counter: a scroll
// moves every pixel, and an empty line printed on the last row scrolls with no cell printed.
TEST_F(Services, EveryScrollAdvancesTheScreensChangeCounter) {
    SetTextColour(15);
    SetTextCursor(pc::kTextRows, 1);
    PrintLine("X");   // on the last row: it scrolls up one row at once
    ASSERT_EQ(pc::M().cursorRow, pc::kTextRows);
    const std::vector<uint8_t> before(&pc::M().pixels[0][0], &pc::M().pixels[0][0] + sizeof pc::M().pixels);
    const uint64_t version = pc::M().screenVersion;
    PrintLine("");
    const std::vector<uint8_t> after(&pc::M().pixels[0][0], &pc::M().pixels[0][0] + sizeof pc::M().pixels);
    ASSERT_NE(after, before) << "the X moved up a row";
    EXPECT_GT(pc::M().screenVersion, version);
}

TEST_F(Services, BlocksFollowTheCapacityRuleAndFailOffScreen) {
    unsigned char small[67], big[68 + 64];
    FillBox(0, 0, 7, 15, 6);
    // 9 x 16 needs 4 + 4 * 16 * 2 = 132 bytes; 1 x 16 needs 68.
    CaptureBlock(0, 0, 8, 15, BlockBuffer{small, sizeof small});
    EXPECT_EQ(desk.errorCount, 1);
    CaptureBlock(0, 0, 8, 15, BlockBuffer{big, sizeof big});
    EXPECT_EQ(desk.errorCount, 1);

    PutBlock(100, 100, BlockBuffer{big, sizeof big}, PutMode::Copy);
    EXPECT_EQ(Pixel(100, 100), 6);
    EXPECT_EQ(Pixel(108, 115), 0);
    FillBox(200, 200, 210, 220, 3);
    PutBlock(200, 200, BlockBuffer{big, sizeof big}, PutMode::ExclusiveOr);
    EXPECT_EQ(Pixel(200, 200), 3 ^ 6);
    EXPECT_EQ(Pixel(208, 200), 3);      // black in the block leaves the screen alone

    const int before = CountColour(6);
    PutBlock(632, 0, BlockBuffer{big, sizeof big}, PutMode::Copy);   // far corner at x = 640
    PutBlock(-1, 0, BlockBuffer{big, sizeof big}, PutMode::Copy);
    PutBlock(0, 465, BlockBuffer{big, sizeof big}, PutMode::Copy);   // far corner at y = 480
    EXPECT_EQ(desk.errorCount, 4);
    EXPECT_EQ(CountColour(6), before);
    PutBlock(631, 464, BlockBuffer{big, sizeof big}, PutMode::Copy); // just fits
    EXPECT_EQ(desk.errorCount, 4);

    unsigned char empty[4000];
    MakeEmptyBlock(BlockBuffer{empty, sizeof empty});
    PutBlock(10, 10, BlockBuffer{empty, sizeof empty}, PutMode::Copy);
    EXPECT_EQ(desk.errorCount, 5);
}

TEST_F(Services, WideBlockPutAtTheRightEdgeFails) {
    unsigned char buffer[4 + 4 * 16 * 13];
    CaptureBlock(0, 0, 99, 15, BlockBuffer{buffer, sizeof buffer});
    FillBox(0, 0, 639, 479, 2);
    PutBlock(560, 0, BlockBuffer{buffer, sizeof buffer}, PutMode::Copy);   // far corner x = 659
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(CountColour(2), 640 * 480);
}

// The block hardware checks its whole range once per call in sanitized builds instead of
// each access; a transfer past a buffer or off the screen must still stop the run.
TEST_F(Services, SanitizedBlockTransfersStopOutsideTheirMemory) {
#ifndef TIVORA_ASAN
    GTEST_SKIP() << "only a sanitized build checks the hardware's own ranges";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> tooSmall(pc::BlockBytes(16, 16) - 1);
    EXPECT_DEATH(pc::StoreBlock(0, 0, 15, 15, tooSmall.data()), "a block buffer");
    std::vector<uint8_t> block(pc::BlockBytes(16, 16));
    pc::StoreBlock(0, 0, 15, 15, block.data());
    EXPECT_DEATH(pc::LoadBlock(630, 0, block.data(), pc::PutMode::Copy), "a screen rectangle");
    std::copy(block.begin(), block.begin() + 4, tooSmall.begin());   // says 16 x 16, holds less
    EXPECT_DEATH(pc::LoadBlock(0, 0, tooSmall.data(), pc::PutMode::ExclusiveOr), "a block buffer");
    pc::LoadBlock(624, 464, block.data(), pc::PutMode::Copy);   // the far corner just fits
#endif
}

TEST_F(Services, MouseReadingIsClampedInOrder) {
    struct Case { int x, y; double mx, my; };
    const Case cases[] = {
        {700, -3, 640, 0}, {640, 480, 640, 480}, {-32768, 32767, 0, 480}, {5, 6, 5, 6},
    };
    for (const Case& c : cases) {
        pc::SetMouseHardware(c.x, c.y, 5);
        MouseCall(3);
        EXPECT_EQ(desk.mouseX, c.mx);
        EXPECT_EQ(desk.mouseY, c.my);
        EXPECT_EQ(desk.mouseButtons, 5);
    }
    EXPECT_EQ(pc::M().timeUs, 4 * pc::kMouseReadUs);   // each reading takes 1 ms
}

TEST_F(Services, PointerShowAndHideNest) {
    EXPECT_EQ(pc::M().pointerCounter, -1);
    MouseCall(1);
    EXPECT_EQ(pc::M().pointerCounter, 0);
    MouseCall(1);                        // a show while visible keeps it visible
    EXPECT_EQ(pc::M().pointerCounter, 0);
    MouseCall(2);
    MouseCall(2);
    MouseCall(1);
    EXPECT_EQ(pc::M().pointerCounter, -1);   // two hides, one show: still hidden
    MouseCall(7);                        // other numbers do nothing
    EXPECT_EQ(pc::M().pointerCounter, -1);
    EXPECT_EQ(pc::M().timeUs, 0);
}

TEST_F(Services, WaitButtonReleaseTestsTheStoredMaskFirst) {
    desk.mouseButtons = 0;
    pc::SetMouseHardware(pc::M().hwMouseX, pc::M().hwMouseY, 1);
    WaitButtonRelease();
    EXPECT_EQ(pc::M().timeUs, 0);        // did not read the mouse
    desk.mouseButtons = 1;
    pc::SetMouseHardware(pc::M().hwMouseX, pc::M().hwMouseY, 0);
    WaitButtonRelease();
    EXPECT_EQ(desk.mouseButtons, 0);
    EXPECT_EQ(pc::M().timeUs, pc::kMouseReadUs);
}

TEST_F(Services, KeysWaitInTheBufferInOrderAndPollNeverWaits) {
    EXPECT_EQ(PollKey(), "");
    for (char c = 'a'; c < 'a' + 20; c++) pc::PushKey(&c, 1);
    std::string got;
    for (std::string k; !(k = PollKey()).empty();) got += k;
    EXPECT_EQ(got, "abcdefghijklmno");   // the buffer holds fifteen keys
    const char special[2] = {'\0', 59};
    pc::PushKey(special, 2);
    EXPECT_EQ(PollKey(), std::string(special, 2));
    EXPECT_EQ(pc::M().timeUs, 0);
}

TEST_F(Services, ClockTextsRoundToTheNearestSecond) {
    struct Case { double start; const char* text; float seconds; };
    const Case cases[] = {
        {12 * 3600 + 34 * 60 + 56.50, "12:34:57", 45296.5f},
        {23 * 3600 + 59 * 60 + 59.60, "24:00:00", 86399.6f},
        {0, "00:00:00", 0.0f},
        {9 * 3600 + 5 * 60 + 59.49, "09:05:59", 32759.49f},
    };
    for (const Case& c : cases) {
        pc::ResetMachine(c.start);
        EXPECT_EQ(TimeOfDayText(), c.text);
        EXPECT_FLOAT_EQ(SecondsSinceMidnight(), c.seconds);
    }
    pc::ResetMachine(86399.99);
    BusyWait(1000);                      // 10 ms later the timer is back at midnight
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 0.0f);
}

// The timer keeps its last reading for as long as it holds; at any machine time, however
// the clock got there (microsecond steps across hundredths and midnight, the shell's 1 ms
// passes, jumps back and forth, a fresh machine), it reads what the machine's clock says
// rounded down to the hundredth.
TEST_F(Services, TimerReadsTheClockToTheHundredthAtEveryMoment) {
    auto literal = [] {
        double s = std::fmod(pc::M().startSeconds + static_cast<double>(pc::M().timeUs) / 1e6, 86400.0);
        return static_cast<float>(std::floor(s * 100.0 + 1e-6) / 100.0);
    };
    std::mt19937 random(7);
    for (double start : {0.0, 43200.0, 43200.005, 1234.56789, 86399.5, 86399.99, 86399.999999, 0.0049999}) {
        SCOPED_TRACE(start);
        pc::ResetMachine(start);
        int64_t& t = pc::M().timeUs;
        for (int i = 0; i < 30000; i++, t++) ASSERT_EQ(SecondsSinceMidnight(), literal()) << t;
        for (int i = 0; i < 3000; i++, t += 1000) ASSERT_EQ(SecondsSinceMidnight(), literal()) << t;
        for (int i = 0; i < 2000; i++) {
            t = std::max<int64_t>(0, t + static_cast<int64_t>(random() % 40001) - 20000);
            ASSERT_EQ(SecondsSinceMidnight(), literal()) << t;
        }
        pc::ResetMachine(start);   // the same clock again, from its start
        ASSERT_EQ(SecondsSinceMidnight(), literal());
    }
}

TEST_F(Services, BusyWaitCountsTakeTenMicrosecondsEach) {
    BusyWait(750);
    EXPECT_EQ(pc::M().timeUs, 7500);
}

TEST_F(Services, RandomUnitsLieInTheUnitRangeAndReseedRepeats) {
    SeedRandom(1234.5);
    float first[5];
    for (float& f : first) {
        f = RandomUnit();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    SeedRandom(1234.5);
    for (float f : first) EXPECT_EQ(RandomUnit(), f);
    SeedRandom(1234.51f);
    EXPECT_NE(RandomUnit(), first[0]);
}

TEST_F(Services, EndProgramStopsTheMachineWithExitCodeZero) {
    EXPECT_THROW(EndProgram(), pc::MachineStopped);
    EXPECT_TRUE(pc::M().ended);
    EXPECT_EQ(pc::M().exitCode, 0);
}

}  // namespace
