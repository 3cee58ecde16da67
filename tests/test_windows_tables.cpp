// The window and text-line tables: creation with its opening square, lines, searches and full tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/state.h"
#include "pc/machine.h"
#include "support/support.h"
#include "windows/windows.h"

using testing_support::Pixel;
using testing_support::ResetForUnitTest;

namespace {

class WindowTables : public ::testing::Test {
protected:
    void SetUp() override { ResetForUnitTest(); }

    // Puts a window into a slot by hand, without the opening animation.
    static void PlaceWindow(int slot, int layer, const char* title, int shown = 1) {
        testing_support::PlaceWindow(slot, 10, 10, 100, 80, layer, title, shown);
    }

    // The smallest box holding every pixel of a colour; false when there is none.
    struct Bounds { int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1, count = 0; };
    static Bounds BoundsOf(int colour) {
        Bounds b;
        for (int y = 0; y < pc::kScreenHeight; y++)
            for (int x = 0; x < pc::kScreenWidth; x++)
                if (Pixel(x, y) == colour) {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x);
                    b.y2 = std::max(b.y2, y);
                    b.count++;
                }
        return b;
    }
};

TEST_F(WindowTables, CreateWindowFillsTheFirstFreeSlotRoundedHalvesToEven) {
    PlaceWindow(1, 3, "Older");
    CreateWindow(37.4, 10.5, 150.4, 130.5, 10, "Window");
    const WindowRecord* w = WindowSlot(2);
    EXPECT_EQ(w->left, 37);
    EXPECT_EQ(w->top, 10);      // 10.5 to even
    EXPECT_EQ(w->width, 150);
    EXPECT_EQ(w->height, 130);  // 130.5 to even
    EXPECT_EQ(w->layer, 10);
    EXPECT_EQ(w->shown, 1);
    EXPECT_EQ(w->title.Get(), "Window");
    EXPECT_EQ(w->nextLineY, 23);
    EXPECT_EQ(WindowSlot(1)->title.Get(), "Older");
    EXPECT_EQ(desk.activeWindow, 0);
    EXPECT_EQ(desk.errorCount, 0);
}

// The opening square: 50 light-grey squares, growing to 101 x 101 about the centre of
// the arguments as given, each followed by a 500-count wait; nothing else is drawn and
// the pointer is left alone.
TEST_F(WindowTables, OpeningAnimationIsCentredOnTheUnroundedArguments) {
    struct Case { double left, top, width, height; int x1, y1; };
    const Case cases[] = {
        {10, 10, 170, 130, 95 - 50, 75 - 50},
        // Centre x 112.6 from the arguments (113 after rounding); from the stored
        // fields 37 and 150 it would be 112.
        {37.4, 10, 150.4, 130, 113 - 50, 75 - 50},
    };
    for (const Case& c : cases) {
        ResetForUnitTest();
        int pointer = pc::M().pointerCounter;
        CreateWindow(c.left, c.top, c.width, c.height, 10, "W");
        Bounds grey = BoundsOf(7);
        EXPECT_EQ(grey.x1, c.x1) << c.left;
        EXPECT_EQ(grey.y1, c.y1) << c.left;
        EXPECT_EQ(grey.x2, c.x1 + 100) << c.left;
        EXPECT_EQ(grey.y2, c.y1 + 100) << c.left;
        EXPECT_EQ(grey.count, 101 * 101) << c.left;
        EXPECT_EQ(BoundsOf(0).count, 640 * 480 - 101 * 101) << "only the square is drawn";
        EXPECT_EQ(pc::M().timeUs, 50 * 500 * pc::kBusyCountUs);
        EXPECT_EQ(pc::M().pointerCounter, pointer);
    }
}

TEST_F(WindowTables, FullWindowTableChangesAndDrawsNothing) {
    for (int i = 1; i <= kWindowSlots; i++) CreateWindow(i, i, 100, 80, 10, "W" + std::to_string(i));
    EXPECT_EQ(HighestUsedSlot(), 10);
    uint64_t version = pc::M().screenVersion;
    int64_t time = pc::M().timeUs;
    CreateWindow(300, 300, 50, 50, 10, "Extra");
    EXPECT_EQ(pc::M().screenVersion, version);
    EXPECT_EQ(pc::M().timeUs, time);
    EXPECT_EQ(FindWindowByTitle("Extra"), 0);
    for (int i = 1; i <= kWindowSlots; i++) EXPECT_EQ(WindowSlot(i)->title.Get(), "W" + std::to_string(i));
}

// Slots 1, 2 and 3 in use and 2 closed: the new window refills slot 2 with fresh
// fields, and the highest slot in use is still the older window in slot 3.
TEST_F(WindowTables, FreedSlotIsReusedAndHighestUsedSlotNamesTheOlderWindow) {
    EXPECT_EQ(HighestUsedSlot(), 0);
    for (int i = 1; i <= 3; i++) PlaceWindow(i, i, "Old");
    WindowSlot(2)->nextLineY = 83;
    WindowSlot(2)->shown = 0;
    WindowSlot(2)->layer = 0;
    CreateWindow(5, 6, 70, 60, 10, "New");
    const WindowRecord* w = WindowSlot(2);
    EXPECT_EQ(w->layer, 10);
    EXPECT_EQ(w->shown, 1);
    EXPECT_EQ(w->nextLineY, 23);
    EXPECT_EQ(w->title.Get(), "New");
    EXPECT_EQ(HighestUsedSlot(), 3);
    EXPECT_EQ(FindWindowByTitle("New"), 2);
}

TEST_F(WindowTables, FindWindowByTitleTakesTheHighestExactMatchInUse) {
    PlaceWindow(1, 1, "Window");
    PlaceWindow(3, 2, "Window");
    PlaceWindow(4, 3, "Other   ");
    PlaceWindow(5, 0, "Gone");
    PlaceWindow(6, 4, "Min", 0);
    PlaceWindow(7, 5, " Lead");
    struct Case { const char* title; double slot; };
    const Case cases[] = {
        {"Window", 3},   // the scan goes on past slot 1
        {"window", 0},   // case counts
        {"Window ", 0},  // a trailing blank of the argument is not removed
        {"Other", 4},    // the stored trailing blanks are
        {"Gone", 0},     // a freed slot keeps its title but is not in use
        {"Min", 6},      // minimised windows count
        {"Lead", 0},     // leading blanks stay
        {" Lead", 7},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindWindowByTitle(c.title), c.slot) << '"' << c.title << '"';
    EXPECT_EQ(HighestUsedSlot(), 7);
}

// Lines step down by 20 from 23 whatever the window's height; once every line slot is
// taken a further line is dropped and the window's next position stays.
TEST_F(WindowTables, LinesStackDownUntilTheLineTableIsFull) {
    PlaceWindow(1, 1, "A");
    PlaceWindow(2, 2, "B");
    for (int k = 1; k <= kLineSlots; k++) AddTextLine(6, "line " + std::to_string(k), k % 2 ? 1 : 2);
    for (int k = 1; k <= kLineSlots; k++) {
        const TextLineRecord* l = LineSlot(k);
        EXPECT_EQ(l->owner, k % 2 ? 1 : 2);
        EXPECT_EQ(l->dx, 3);
        EXPECT_EQ(l->dy, 23 + 20 * ((k - 1) / 2)) << k;
        EXPECT_EQ(l->colour, 6);
        EXPECT_EQ(l->text.Get(), "line " + std::to_string(k));
    }
    EXPECT_EQ(LineSlot(11)->dy, 123);   // the sixth line of window 1
    EXPECT_EQ(LineSlot(15)->dy, 163);   // the eighth, below an 80-pixel window
    EXPECT_EQ(WindowSlot(1)->nextLineY, 23 + 20 * 25);
    AddTextLine(6, "dropped", 1);
    EXPECT_EQ(WindowSlot(1)->nextLineY, 23 + 20 * 25);
    for (int k = 1; k <= kLineSlots; k++) EXPECT_NE(LineSlot(k)->text.Get(), "dropped");

    LineSlot(7)->owner = 0;            // a freed line slot is taken again
    AddTextLine(6, "again", 2);
    EXPECT_EQ(LineSlot(7)->owner, 2);
    EXPECT_EQ(LineSlot(7)->dy, 23 + 20 * 25);
    EXPECT_EQ(LineSlot(7)->text.Get(), "again");
}

// A line given to a free slot keeps that slot as its owner, at the slot's stale
// position; the next window created there starts its own lines at 23 again.
TEST_F(WindowTables, LineForAFreeSlotBelongsToTheNextWindowThere) {
    AddTextLine(6, "early", 1);
    EXPECT_EQ(LineSlot(1)->owner, 1);
    EXPECT_EQ(LineSlot(1)->dy, 0);
    EXPECT_EQ(WindowSlot(1)->nextLineY, 20);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    CreateWindow(10, 10, 100, 80, 10, "W");
    AddTextLine(6, "own", 1);
    EXPECT_EQ(LineSlot(2)->dy, 23);
    EXPECT_EQ(WindowSlot(1)->nextLineY, 43);
}

TEST_F(WindowTables, LineForANumberOutsideTheWindowTableIsIgnored) {
    PlaceWindow(1, 1, "A");
    for (double window : {0.0, 11.0, -1.0, 0.4, 10.6, 40000.0, std::nan("")}) {
        AddTextLine(6, "stray", window);
        for (int k = 1; k <= kLineSlots; k++) EXPECT_EQ(LineSlot(k)->owner, 0) << window;
    }
    EXPECT_EQ(desk.errorCount, 0);
    AddTextLine(6, "rounded", 9.5);    // 9.5 rounds to the even 10
    EXPECT_EQ(LineSlot(1)->owner, 10);
    EXPECT_EQ(WindowSlot(10)->nextLineY, 20);
}

}  // namespace
