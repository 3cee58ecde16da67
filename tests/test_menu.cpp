// The context menu: where it opens, how it looks on pixels, the held button, and the roll-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/state.h"
#include "desktop/desktop.h"
#include "front/core/run.h"
#include "pc/font.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"

namespace {

using testing_support::Pixel;
using testing_support::ResetForUnitTest;

// A text laid on by exclusive-or: glyph pixels show paper ^ ink, the rest stays paper.
void ExpectText(int x, int y, const std::string& text, int paper, int ink) {
    // Each character is checked in its own cell, kGlyphWidth pixels right of the one before.
    // ASSERT_EQ leaves only this helper at the first wrong pixel, so a bad text gives one failure
    // and the calling test goes on.
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* rows = pc::GlyphRows(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < pc::kGlyphHeight; r++) {
            for (int c = 0; c < pc::kGlyphWidth; c++) {
                int px = x + static_cast<int>(i) * pc::kGlyphWidth + c;
                // Bit 7 of a glyph row is its leftmost pixel: column 0 shifts by 7, column 7 by 0.
                bool set = (rows[r] >> (7 - c)) & 1;
                ASSERT_EQ(Pixel(px, y + r), set ? (paper ^ ink) : paper)
                    << "'" << text << "' at (" << px << ", " << y + r << ")";
            }
        }
    }
}

// A unit-test desktop: blue screen, pointer on show, the mouse hardware idle.
void ResetBlueDesktop() {
    ResetForUnitTest();
    FillBox(0, 0, 640, 480, 1);
    pc::M().pointerCounter = 0;
}

// The pointer counter's lowest value while a procedure runs, seen at every service call.
int lowestPointer = 0;
// The value can only go down here, so a test sets lowestPointer to 0 before it installs a hook; a
// -1 from an earlier test would otherwise still stand.
void WatchPointer() { lowestPointer = std::min(lowestPointer, pc::M().pointerCounter); }

// The right button held at (150, 150) for a few mouse readings, then released there.
void MoveWhileHeld() {
    pc::Machine& m = pc::M();
    WatchPointer();
    // The machine's clock decides the release: button 2 is down until 5000 us, then none, so a
    // wait for the release can end.
    pc::SetMouseHardware(150, 150, m.timeUs < 5000 ? 2 : 0);
}

TEST(ContextMenu, DrawsItsSquareAndItemsAtThePointer) {
    // 539 + 100 = 639 and 379 + 100 = 479 are the screen's last column and row, so the first
    // corner is the furthest one where the whole square fits.
    const int corners[][2] = {{539, 379}, {0, 0}, {100, 100}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(testing::Message() << "menu at " << corner[0] << ", " << corner[1]);
        ResetBlueDesktop();
        const int mx = corner[0], my = corner[1];
        desk.mouseX = mx;
        desk.mouseY = my;
        desk.mouseButtons = 2;
        OpenContextMenu();
        EXPECT_EQ(desk.menuOpen, 1);
        EXPECT_EQ(desk.menuX, mx);
        EXPECT_EQ(desk.menuY, my);
        EXPECT_EQ(desk.mouseButtons, 0);
        EXPECT_EQ(pc::M().pointerCounter, 0);
        // Dark-grey outline on all four sides of the 101-pixel square, blue outside it.
        for (int d = 0; d <= 100; d++) {
            EXPECT_EQ(Pixel(mx + d, my), 8);
            EXPECT_EQ(Pixel(mx + d, my + 100), 8);
            EXPECT_EQ(Pixel(mx, my + d), 8);
            EXPECT_EQ(Pixel(mx + 100, my + d), 8);
        }
        // A neighbour is read only where the screen has one: for the menu at 539, column 539 + 101
        // = 640 is past the edge.
        if (mx + 101 < 640) {
            EXPECT_EQ(Pixel(mx + 101, my + 50), 1);
        }
        if (my + 101 < 480) {
            EXPECT_EQ(Pixel(mx + 50, my + 101), 1);
        }
        if (mx > 0) {
            EXPECT_EQ(Pixel(mx - 1, my + 50), 1);
        }
        EXPECT_EQ(Pixel(mx + 99, my + 70), 7);   // the empty row
        // Items start 20 pixels apart from offset 3, with the place at 63 left empty. Ink 15 on
        // paper 7 shows as 7 ^ 15 = 8.
        ExpectText(mx + 3, my + 3, "Add Window", 7, 15);
        ExpectText(mx + 3, my + 23, "Refresh", 7, 15);
        ExpectText(mx + 3, my + 43, "Show Bar", 7, 15);
        ExpectText(mx + 3, my + 83, "ShutDown", 7, 15);
        EXPECT_EQ(desk.errorCount, 0);
    }
}

TEST(ContextMenu, OpensOnlyWhereItFitsAndOnlyOnce) {
    // 540 + 100 = 640 and 380 + 100 = 480 each miss the screen by one pixel on one axis. The last
    // case would fit and is refused only because a menu is already open.
    struct Case {
        double x, y, menuOpen;
    } cases[] = {{540, 200, 0}, {200, 380, 0}, {639, 479, 0}, {100, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.x << ", " << c.y << " menuOpen " << c.menuOpen);
        ResetBlueDesktop();
        desk.menuOpen = c.menuOpen;
        // 7 and 9 match no pointer position in the cases, so a stray write to the menu's place
        // would show.
        desk.menuX = 7;
        desk.menuY = 9;
        desk.mouseX = c.x;
        desk.mouseY = c.y;
        desk.mouseButtons = 2;
        static uint8_t before[480][640];
        std::memcpy(before, pc::M().pixels, sizeof before);
        OpenContextMenu();
        EXPECT_EQ(std::memcmp(before, pc::M().pixels, sizeof before), 0) << "the screen changed";
        EXPECT_EQ(desk.menuOpen, c.menuOpen);
        EXPECT_EQ(desk.menuX, 7);
        EXPECT_EQ(desk.menuY, 9);
        EXPECT_EQ(desk.mouseButtons, 2) << "no wait for the release";
        EXPECT_EQ(pc::M().pointerCounter, 0);
    }
}

TEST(ContextMenu, StaysWhereItWasDrawnWhileTheButtonIsHeldAndMoved) {
    ResetBlueDesktop();
    desk.mouseX = 100;
    desk.mouseY = 100;
    desk.mouseButtons = 2;
    lowestPointer = 0;
    {
        const front::ScopedServiceHook hook(MoveWhileHeld);
        OpenContextMenu();
    }
    EXPECT_EQ(lowestPointer, -1) << "the pointer is hidden while the button is held";
    EXPECT_EQ(pc::M().pointerCounter, 0);
    EXPECT_EQ(desk.mouseX, 150);
    EXPECT_EQ(desk.mouseButtons, 0);
    EXPECT_EQ(desk.menuX, 100);
    EXPECT_EQ(desk.menuY, 100);
    EXPECT_EQ(desk.menuOpen, 1);
    EXPECT_EQ(Pixel(100, 100), 8);
    EXPECT_EQ(Pixel(200, 200), 8);
    // (210, 210) is outside a menu at 100 but inside one at 150, which would reach 250, so blue
    // here shows that nothing was drawn at the new pointer position.
    EXPECT_EQ(Pixel(210, 210), 1);
}

TEST(ContextMenu, RollUpPaintsTheMenuAndItsLeftMarginBlueIn101Steps) {
    ResetForUnitTest();
    // The background is colour 4, not the usual blue, so that the pixels the roll-up paints blue
    // stand out.
    FillBox(0, 0, 640, 480, 4);
    pc::M().pointerCounter = 0;
    desk.menuX = 100;
    desk.menuY = 100;
    desk.menuOpen = 1;
    lowestPointer = 0;
    const int64_t start = pc::M().timeUs;
    {
        const front::ScopedServiceHook hook(WatchPointer);
        RollUpMenu();
    }
    const int64_t spent = pc::M().timeUs - start;
    for (int y = 95; y <= 205; y++) {
        for (int x = 90; x <= 210; x++) {
            // The margin is three columns wide: x runs from 100 - 3 = 97 to 100 + 100 = 200, y
            // over the menu's own 101 rows.
            bool inside = x >= 97 && x <= 200 && y >= 100 && y <= 200;
            ASSERT_EQ(Pixel(x, y), inside ? 1 : 4) << "at (" << x << ", " << y << ")";
        }
    }
    // The machine's own clock: 101 steps, each followed by a wait of 250 counts.
    EXPECT_EQ(spent, 101 * 250 * pc::kBusyCountUs);
    EXPECT_EQ(lowestPointer, 0) << "the pointer stays on show";
    EXPECT_EQ(desk.menuOpen, 1);
}

}  // namespace
