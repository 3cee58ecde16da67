// The logo animation: the TIVORa strip on pixels, the blue taskbar area, and no state changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/state.h"
#include "desktop/desktop.h"
#include "front/core/run.h"
#include "front/host/snapshot.h"
#include "pc/font.h"
#include "pc/machine.h"
#include "support/support.h"
#include "windows/windows.h"

namespace {

using testing_support::Pixel;

constexpr int kStripLeft = 618;
constexpr int kLetterX = 623;
const char kLetters[] = "TIVORa";

// What the strip shows at a pixel: light grey, and dark grey where a letter's glyph
// (white laid on by exclusive-or) has ink.
int StripColour(int x, int y) {
    for (int i = 0; i < 6; i++) {
        int top = 3 + 20 * i;
        if (x >= kLetterX && x < kLetterX + pc::kGlyphWidth && y >= top && y < top + pc::kGlyphHeight) {
            const uint8_t* rows = pc::GlyphRows(static_cast<unsigned char>(kLetters[i]));
            if ((rows[y - top] >> (7 - (x - kLetterX))) & 1) return 8;
        }
    }
    return 7;
}

void ExpectLogoStrip() {
    for (int y = 0; y < 480; y++) {
        for (int x = kStripLeft; x < 640; x++) {
            ASSERT_EQ(Pixel(x, y), StripColour(x, y)) << "strip at (" << x << ", " << y << ")";
        }
    }
}

// The taskbar band left of the strip is desktop blue, whatever taskbarState says.
void ExpectBlueTaskbarArea() {
    for (int y = 458; y < 480; y++) {
        for (int x = 0; x < kStripLeft; x++) {
            ASSERT_EQ(Pixel(x, y), 1) << "taskbar area at (" << x << ", " << y << ")";
        }
    }
}

void PlaceWindow(int slot, int left, int top, int width, int height, int layer, int shown) {
    testing_support::PlaceWindow(slot, left, top, width, height, layer, "Notes", shown);
}

// Everything the shell holds, the machine's clock aside.
nlohmann::ordered_json StateWithoutClock() {
    nlohmann::ordered_json j = front::StateDump();
    j.erase("time");
    return j;
}

int lowestPointer = 0;
void WatchPointer() { lowestPointer = std::min(lowestPointer, pc::M().pointerCounter); }

TEST(Logo, EndsWithTheStripOverTheWindowsAndChangesNoState) {
    testing_support::ResetForUnitTest();
    pc::M().pointerCounter = 0;
    PlaceWindow(1, 20, 20, 200, 100, 1, 1);
    PlaceWindow(2, 300, 200, 150, 100, 2, 0);   // minimised
    PlaceWindow(3, 560, 300, 200, 100, 3, 1);   // runs under the strip and off the screen
    desk.activeWindow = 1;
    desk.taskbarState = 2;
    desk.menuOpen = 1;
    desk.menuX = 400;
    desk.menuY = 50;
    desk.secondsCounter = 77;
    desk.taskbarSlots[1] = 1;
    desk.taskbarSlots[2] = 2;
    desk.taskbarSlots[3] = 3;
    // The hardware disagrees with the last reading: a mouse read would show.
    desk.mouseX = 300;
    desk.mouseY = 300;
    desk.mouseButtons = 3;
    pc::SetMouseHardware(5, 5, 0);
    const nlohmann::ordered_json before = StateWithoutClock();

    lowestPointer = 0;
    {
        const front::ScopedServiceHook hook(WatchPointer);
        PlayLogo();
    }

    EXPECT_EQ(StateWithoutClock(), before);
    EXPECT_EQ(lowestPointer, 0) << "the pointer is never hidden";
    ExpectLogoStrip();
    ExpectBlueTaskbarArea();
    EXPECT_EQ(Pixel(150, 30), 9) << "the top window's title bar";
    EXPECT_EQ(Pixel(600, 320), 7) << "a window behind it, painted up to the strip";
    EXPECT_EQ(Pixel(350, 250), 1) << "the minimised window is not painted";
    EXPECT_EQ(Pixel(610, 10), 1) << "the sweep left blue behind it";
}

TEST(Logo, BothButtonsOnTheDesktopPlayItOnceInARun) {
    testing_support::Run run;
    run.files["start.app"] = "";
    run.events = "400 mouse 500 300 3\n450 mouse 500 300 0\n";
    run.untilMs = 1500;
    testing_support::RunInProcess(run);
    ExpectLogoStrip();
    ExpectBlueTaskbarArea();
    EXPECT_EQ(Pixel(100, 10), 9) << "the Information window is painted again";
    EXPECT_EQ(desk.taskbarState, 0);
    EXPECT_EQ(desk.menuOpen, 0);
    const WindowRecord* info = WindowSlot(1);
    EXPECT_EQ(info->layer, 1);
    EXPECT_EQ(info->left, 1);
    EXPECT_EQ(info->top, 1);
    EXPECT_EQ(desk.activeWindow, 0);
}

}  // namespace
