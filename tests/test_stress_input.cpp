// Mouse and keyboard at their limits: readings at the far ends of 16 bits, every button mask, keys during animations.
#include <gtest/gtest.h>

#include <string>

#include "base/state.h"
#include "pc/machine.h"
#include "base/state.h"
#include "support/stress_run.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace stress;
using testing_support::HeadlessRun;
using testing_support::Pixel;
using testing_support::RunInProcess;
using testing_support::TempDir;

namespace {

std::string MouseAt(int ms, int x, int y, int buttons) {
    return std::to_string(ms) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(buttons) + "\n";
}

// Readings are clamped to 0..640 and 0..480 whatever the hardware reports; at the
// bottom limit the taskbar comes up, at the top it stays away.
TEST(MouseLimits, ReadingsAtTheFarEndsOfSixteenBitsAreClamped) {
    struct Case {
        int x, y;
        double mouseX, mouseY;
        float taskbarState;
    };
    const Case cases[] = {
        {32767, 32767, 640, 480, 1},   {-32767, -32767, 0, 0, 0}, {-32768, 32767, 0, 480, 1},
        {32767, -32768, 640, 0, 0},    {641, 481, 640, 480, 1},   {-1, 460, 0, 460, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        RunInProcess(HeadlessRun{{{"start.app", ""}}, MouseAt(500, c.x, c.y, 0), 1500});
        EXPECT_EQ(desk.mouseX, c.mouseX);
        EXPECT_EQ(desk.mouseY, c.mouseY);
        EXPECT_EQ(desk.taskbarState, c.taskbarState);
        EXPECT_EQ(desk.errorCount, 0);
    }
}

// A drag whose pointer goes to the far ends puts the window down relative to the
// clamped position: grabbed 99 pixels right of its left edge and 9 below its top.
TEST(MouseLimits, DraggingToTheFarEndsStopsAtTheScreensLimits) {
    struct Case {
        int x, y;
        int left, top;
    };
    const Case cases[] = {{-32767, -32767, -99, -9}, {32767, 32767, 541, 471}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x));
        std::string events = MouseAt(500, 100, 10, 1) + MouseAt(900, c.x / 2, c.y / 2, 1) +
                             MouseAt(1000, c.x, c.y, 1) + MouseAt(1100, c.x, c.y, 0) + MouseAt(1200, 320, 240, 0);
        RunInProcess(HeadlessRun{{{"start.app", ""}}, events, 2500});
        EXPECT_EQ(WindowSlot(1)->left, c.left);
        EXPECT_EQ(WindowSlot(1)->top, c.top);
        EXPECT_EQ(WindowSlot(1)->layer, 1);
        EXPECT_FALSE(pc::M().ended);
    }
}

// Each mask 0 to 7, briefly, on the close button of "Information": 2 alone opens the
// context menu there (and the release ends the click); 3 plays the logo and then acts
// as a left click; every other non-zero mask acts as a left click and closes it.
TEST(MouseLimits, EveryButtonMaskOnACloseButton) {
    struct Case {
        int mask;
        bool closed;
        float menuOpen;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 1}, {3, true, 0},
                          {4, true, 0},  {5, true, 0}, {6, true, 0},  {7, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        std::string events = MouseAt(500, 311, 10, c.mask) + MouseAt(530, 311, 10, 0);
        RunInProcess(HeadlessRun{{{"start.app", ""}}, events, 2000});
        EXPECT_EQ(WindowSlot(1)->layer == 0, c.closed);
        EXPECT_EQ(desk.menuOpen, c.menuOpen);
        if (c.menuOpen == 1) {
            EXPECT_EQ(desk.menuX, 311);
            EXPECT_EQ(desk.menuY, 10);
        }
        EXPECT_EQ(desk.errorCount, 0);
    }
}

// The taskbar takes the left button alone: with any other mask a click on the first
// button leaves the window where it was, on layer 1 and not active.
TEST(MouseLimits, OnlyTheLeftButtonAloneClicksTheTaskbar) {
    for (int mask : {2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        std::string events = MouseAt(300, 50, 470, 0) + MouseAt(800, 50, 470, mask) + MouseAt(830, 50, 470, 0);
        RunInProcess(HeadlessRun{{{"start.app", "SHOWBAR\r\n"}}, events, 2500});
        EXPECT_EQ(desk.activeWindow, 0);
        EXPECT_EQ(WindowSlot(1)->layer, 1);
    }
    RunInProcess(HeadlessRun{{{"start.app", "SHOWBAR\r\n"}}, MouseAt(300, 50, 470, 0) + MouseAt(800, 50, 470, 1) +
                                                                 MouseAt(830, 50, 470, 0),
                             2500});
    EXPECT_EQ(desk.activeWindow, 1) << "the left button alone";
}

// The minimise animation's passes do not read the keyboard: keys typed meanwhile wait
// in the keyboard buffer, which holds 15, and the main loop takes one per pass after
// the animation. A "b" that came as the sixteenth key was never stored.
TEST(KeysDuringAnimations, WaitInTheBufferAndAreTakenAfterwards) {
    struct Case {
        int keysBefore;
        float taskbarState;
    };
    const Case cases[] = {{2, 2}, {14, 2}, {15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keysBefore) + " keys before the b");
        TempDir dir;
        dir.Write("start.app", "MIN 1\r\n");
        std::string events;
        for (int i = 0; i < c.keysBefore; i++) events += "450 key x\n";
        events += "450 key b\n";
        int keysWaiting = -1;
        float stateDuring = -1;
        RunWatched(events, 2500, [&] {
            if (pc::M().timeUs / 1000 == 500) {
                keysWaiting = pc::M().keyCount;
                stateDuring = desk.taskbarState;
            }
        });
        EXPECT_EQ(keysWaiting, std::min(c.keysBefore + 1, pc::kKeyBufferSize - 1));
        EXPECT_EQ(stateDuring, 0);
        EXPECT_EQ(pc::M().keyCount, 0);
        EXPECT_EQ(desk.taskbarState, c.taskbarState);
        EXPECT_EQ(WindowSlot(1)->shown, 0);
    }
}

// The logo animation reads neither mouse nor keys; the "b" typed during it comes up
// the bar afterwards, over the blue the logo left at the bottom.
TEST(KeysDuringAnimations, ABTypedDuringTheLogoShowsTheBarAfterIt) {
    TempDir dir;
    dir.Write("start.app", "");
    int64_t bAppliedMs = 0;
    float stateAtLogoEnd = -1;
    RunWatched(MouseAt(400, 320, 240, 3) + MouseAt(405, 320, 240, 0) + "500 key b\n", 3000, [&] {
        if (pc::M().keyCount > 0 && bAppliedMs == 0) bAppliedMs = pc::M().timeUs / 1000;
        if (pc::M().timeUs / 1000 == 700) stateAtLogoEnd = desk.taskbarState;
    });
    EXPECT_GE(bAppliedMs, 500);
    EXPECT_EQ(stateAtLogoEnd, 0) << "still inside the logo, the key waits";
    EXPECT_EQ(desk.taskbarState, 2);
    EXPECT_EQ(Pixel(300, 470), 7) << "the bar's grey";
    EXPECT_EQ(Pixel(636, 100), 7) << "the logo strip is still there";
}

}  // namespace
