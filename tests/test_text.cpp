// Pixel text: exclusive-or colours, the untouched scratch area, and the on-screen and length limits.
#include <gtest/gtest.h>

#include <cstring>

#include "base/state.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"

using testing_support::Pixel;
using testing_support::ResetForUnitTest;

namespace {

// Checks how DrawText changes the screen's pixels and when it raises errors instead. The fixture
// gives each test a fresh screen with a patterned top strip and keeps a full copy in saved; tests
// then draw and compare, either by counting colours in a rectangle or byte by byte against that
// copy. A test that paints a background first must copy the screen again before relying on
// ScreenUnchanged. The last test instead watches the strip from a service hook while drawing is
// under way.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        ResetForUnitTest();
        // A patterned top-left corner, so a scratch area not restored would show.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 640; x++) pc::M().pixels[y][x] = static_cast<uint8_t>((x + y) % 16);
        // Copied after the pattern is laid, so the comparison covers the strip as well as the rest
        // of the screen.
        std::memcpy(saved, pc::M().pixels, sizeof saved);
    }
    bool ScreenUnchanged() const { return std::memcmp(saved, pc::M().pixels, sizeof saved) == 0; }
    // Counts pixels of a colour inside a rectangle.
    static int Count(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++) n += Pixel(x, y) == colour;
        return n;
    }
    uint8_t saved[pc::kScreenHeight][pc::kScreenWidth];
};

TEST_F(Text, ColoursCombineByExclusiveOr) {
    struct Case { int text, background, shows; };
    const Case cases[] = {{15, 7, 8}, {6, 9, 15}, {6, 7, 1}, {6, 15, 9}, {3, 15, 12}, {0, 7, 7}};
    for (const Case& c : cases) {
        // Each case needs its own reset, or ink and errors from the case before would be counted
        // again.
        SetUp();
        FillBox(100, 100, 300, 140, c.background);
        DrawText(110, 110, c.text, "Hello");
        // Five characters make a block 5 * 8 + 1 = 41 pixels wide and 16 high: x 110 to 150, y 110
        // to 125.
        int ink = Count(110, 110, 150, 125, c.shows);
        int rest = Count(110, 110, 150, 125, c.background);
        // Colour 0 leaves the background as it was, so ink and rest count the same pixels and
        // their sum would be double.
        if (c.text == 0) {
            EXPECT_EQ(rest, 41 * 16);
        } else {
            EXPECT_GT(ink, 20) << c.text << " on " << c.background;
            EXPECT_EQ(ink + rest, 41 * 16) << "only the two colours show";
        }
        EXPECT_EQ(std::memcmp(saved, pc::M().pixels, sizeof saved[0] * 16), 0) << "the scratch area is restored";
        EXPECT_EQ(desk.errorCount, 0);
    }
}

TEST_F(Text, DrawingTheSameTextTwiceRemovesIt) {
    FillBox(100, 100, 300, 140, 7);
    std::memcpy(saved, pc::M().pixels, sizeof saved);
    DrawText(101, 103, 15, "Add Window");
    EXPECT_FALSE(ScreenUnchanged());
    DrawText(101, 103, 15, "Add Window");
    EXPECT_TRUE(ScreenUnchanged());
}

TEST_F(Text, PlacementLimits) {
    struct Case { double x, y; size_t chars; bool drawn; int errors; };
    // A block is 8n + 1 pixels wide and 16 high, so x + 8n may reach 639 and y + 15 may reach 479:
    // 559 + 80 and 464 + 15 just fit.
    const Case cases[] = {
        {0, 100, 61, true, 0},     // block ends at x = 488
        {0, 100, 62, false, 2},
        {0, 100, 80, false, 2},    // would wrap into the second cell row
        {0, 100, 300, false, 2},   // wider than the screen
        {559, 100, 10, true, 0},
        {560, 100, 10, false, 1},  // 560 + 80 > 639
        {100, 464, 5, true, 0},
        {100, 465, 5, false, 1},
        {-5, 100, 5, false, 1},
        {100, -1, 5, false, 1},
        {100.5, 100, 5, true, 0},  // rounds to 100
    };
    for (const Case& c : cases) {
        SetUp();
        DrawText(c.x, c.y, 15, std::string(c.chars, 'W'));
        EXPECT_EQ(!ScreenUnchanged(), c.drawn) << c.x << "," << c.y << " n=" << c.chars;
        EXPECT_EQ(desk.errorCount, c.errors) << c.x << "," << c.y << " n=" << c.chars;
    }
}

TEST_F(Text, EmptyTextChangesNothingAndRaisesNothing) {
    DrawText(300, 464, 15, "");
    DrawText(639, 0, 15, "");
    EXPECT_TRUE(ScreenUnchanged());
    EXPECT_EQ(desk.errorCount, 0);
}

TEST_F(Text, BadColourDrawsInThePreviousColour) {
    FillBox(0, 100, 639, 140, 7);
    DrawText(10, 110, 16, "T");                       // never set before: 15
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_GT(Count(10, 110, 18, 125, 8), 0);         // 15 XOR 7
    SetUp();
    FillBox(0, 100, 639, 140, 0);
    // The half rounds to the even 14, which over background 0 shows as itself.
    DrawText(10, 110, 14.5, "T");
    EXPECT_GT(Count(10, 110, 18, 125, 14), 0);
    EXPECT_EQ(pc::M().textColour, 14);                // the colour persists
}

TEST_F(Text, ControlCharactersShowAVisibleStandIn) {
    FillBox(0, 100, 639, 140, 0);
    DrawText(10, 110, 15, std::string("\x01\x7f\xff", 3));
    EXPECT_GT(Count(10, 110, 34, 125, 15), 30);
}

// No front end may ever be shown the scratch strip.
bool scratchSeen = false;
uint8_t scratchReference[16][640];
// The hook takes no arguments, so it reports through a flag that stays set once any call sees a
// difference.
void CheckScratchUntouched() {
    if (std::memcmp(scratchReference, pc::M().pixels, sizeof scratchReference) != 0) scratchSeen = true;
}

TEST_F(Text, FrontEndsNeverSeeTheScratchArea) {
    std::memcpy(scratchReference, pc::M().pixels, sizeof scratchReference);
    scratchSeen = false;
    {
        const front::ScopedServiceHook hook(CheckScratchUntouched);
        DrawText(100, 200, 15, "Scratch work stays hidden");
        // 22 characters from x 600 would reach 776, past the right edge.
        DrawText(600, 200, 15, "Fails at the final put");
        DrawText(100, 200, 15, std::string(70, 'x'));
    }
    EXPECT_FALSE(scratchSeen);
}

}  // namespace
