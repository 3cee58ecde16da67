// The taskbar on the screen's pixels, its clock text, sliding, automatic hiding and button clicks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/state.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

constexpr int kRed = 4;   // a colour the shell never paints, to see what was left alone
constexpr int64_t kSlideUs = 23 * 750 * 10;

void PlaceWindow(int slot, int layer, const char* title, int shown = 1) {
    testing_support::PlaceWindow(slot, 10 * slot, 10 * slot, 200, 100, layer, title, shown);
}

std::set<int> ColoursIn(int x1, int y1, int x2, int y2) {
    std::set<int> seen;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) seen.insert(Pixel(x, y));
    return seen;
}

std::string Mouse(int ms, int x, int y, int buttons = 0) {
    return std::to_string(ms) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(buttons) + "\n";
}

class Taskbar : public ::testing::Test {
protected:
    void SetUp() override {
        ResetForUnitTest();
        FillBox(0, 0, 640, 480, kRed);
    }
};

// ---- Painting ------------------------------------------------------------------------------

// At 9:05 the clock text has 7 characters (x 575 to 630) and leaves the box's right edge alone.
TEST_F(Taskbar, StripAndSunkenClockBox) {
    pc::M().startSeconds = 9 * 3600 + 5 * 60;
    PaintTaskbar();
    for (int x : {0, 320, 639}) {
        EXPECT_EQ(Pixel(x, 457), kRed) << "above the strip, x " << x;
        EXPECT_EQ(Pixel(x, 458), 7) << x;
        EXPECT_EQ(Pixel(x, 459), 15) << x;
        EXPECT_EQ(Pixel(x, 460), 7) << x;
        EXPECT_EQ(Pixel(x, 479), 7) << x;
    }
    struct Point { int x, y, colour; const char* what; };
    const Point points[] = {
        {570, 461, 8, "top-left corner"},   {600, 461, 8, "top edge"},      {570, 470, 8, "left edge"},
        {570, 476, 15, "bottom-left corner"}, {600, 476, 15, "bottom edge"}, {638, 470, 15, "right edge"},
        {638, 461, 15, "top-right corner"}, {639, 470, 7, "right of the box"}, {569, 470, 7, "left of the box"},
        {600, 477, 7, "below the box"},     {572, 470, 7, "inside, left of the text"},
        {634, 470, 7, "inside, right of the text"},
    };
    for (const Point& p : points) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what;
    // The text is white laid by exclusive-or on grey: dark grey strokes in its cells only.
    EXPECT_EQ(ColoursIn(575, 462, 630, 475), (std::set<int>{7, 8}));
    EXPECT_EQ(ColoursIn(631, 462, 637, 475), (std::set<int>{7}));
    for (int k = 1; k <= kTaskbarButtons; k++) EXPECT_EQ(desk.taskbarSlots[k], 0) << "no window, no button";
}

// Slot 1 behind (raised), slot 2 on top (sunken), slot 3 minimised but still a button.
TEST_F(Taskbar, RaisedAndSunkenButtons) {
    PlaceWindow(1, 2, "One");
    PlaceWindow(2, 1, "Two");
    PlaceWindow(3, 3, "Three", 0);
    PaintTaskbar();
    struct Point { int dx, y, raised, sunken; const char* what; };
    const Point points[] = {
        {0, 461, 15, 7, "outer top-left"},  {50, 461, 15, 7, "outer top"},   {0, 470, 15, 7, "outer left"},
        {98, 461, 15, 7, "outer top-right"}, {98, 470, 0, 0, "outer right"}, {50, 478, 0, 0, "outer bottom"},
        {0, 478, 15, 7, "outer bottom-left"}, {50, 462, 7, 8, "inner top"},  {1, 470, 7, 8, "inner left"},
        {1, 477, 8, 15, "inner bottom-left"}, {50, 477, 8, 15, "inner bottom"}, {97, 470, 8, 15, "inner right"},
        {50, 470, 7, 7, "inside"},          {99, 470, 7, 7, "gap"},
    };
    for (const Point& p : points) {
        EXPECT_EQ(Pixel(1 + p.dx, p.y), p.raised) << "button 1, " << p.what;
        EXPECT_EQ(Pixel(101 + p.dx, p.y), p.sunken) << "button 2, " << p.what;
        EXPECT_EQ(Pixel(201 + p.dx, p.y), p.raised) << "button 3, " << p.what;
    }
    EXPECT_EQ(ColoursIn(301, 461, 569, 479), (std::set<int>{7})) << "no fourth button";
    const float expected[kTaskbarButtons + 1] = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= kTaskbarButtons; k++) EXPECT_EQ(desk.taskbarSlots[k], expected[k]) << k;
}

// Twelve characters fill x 3 to 98; a thirteenth would reach the gap and the band beyond.
TEST_F(Taskbar, TitlesAreCutToTwelveCharacters) {
    PlaceWindow(1, 2, "ABCDEFGHIJKLMNOP");
    PaintTaskbar();
    EXPECT_EQ(ColoursIn(92, 464, 97, 475).count(8), 1u) << "the twelfth character is drawn";
    EXPECT_EQ(ColoursIn(100, 461, 120, 479), (std::set<int>{7})) << "nothing beyond the button";
    EXPECT_EQ(desk.errorCount, 0);
}

// Seven buttons reach x 699: the sixth and seventh cover the clock box's outline, the
// seventh's title (from x 603) fits only with at most 4 characters, and the eighth to tenth titles
// never fit. Each title that does not fit is one error for the trap.
TEST_F(Taskbar, SevenOrMoreButtonsOverlapTheClockAndRunOffTheScreen) {
    struct Case { int windows; const char* seventh; int errors; bool seventhDrawn; };
    const Case cases[] = {{7, "WWWW", 0, true}, {7, "WWWWW", 1, false}, {10, "WWWW", 3, true}};
    for (const Case& c : cases) {
        SetUp();
        pc::M().startSeconds = 9 * 3600 + 5 * 60;   // the clock text ends at x 630
        SCOPED_TRACE(std::to_string(c.windows) + " windows, seventh " + c.seventh);
        for (int s = 1; s <= c.windows; s++) PlaceWindow(s, s + 1, s == 7 ? c.seventh : "W");
        PaintTaskbar();
        EXPECT_EQ(desk.errorCount, c.errors);
        EXPECT_EQ(Pixel(580, 461), 15) << "button 6's top edge over the clock box's";
        EXPECT_EQ(Pixel(599, 470), 0) << "button 6's right edge inside the clock box";
        EXPECT_EQ(Pixel(601, 470), 15) << "button 7's left edge";
        EXPECT_EQ(Pixel(620, 478), 0) << "button 7's bottom edge";
        EXPECT_EQ(Pixel(638, 470), 15) << "the clock box's right edge shows inside button 7";
        // The fourth W's right strokes stand at x 632 and 633, right of the clock text.
        EXPECT_EQ(ColoursIn(631, 464, 637, 475).count(8) > 0, c.seventhDrawn) << "button 7's title";
        for (int k = 1; k <= kTaskbarButtons; k++) EXPECT_EQ(desk.taskbarSlots[k], k <= c.windows ? k : 0) << k;
    }
}

// The map is rebuilt on every painting: after a middle window closes, the windows after
// it move one button to the left and the last entry goes back to 0.
TEST_F(Taskbar, ButtonMapAfterAMiddleWindowCloses) {
    PlaceWindow(1, 3, "One");
    PlaceWindow(2, 2, "Two");
    PlaceWindow(4, 4, "Four", 0);
    desk.taskbarState = 2;
    PaintTaskbar();
    EXPECT_EQ(desk.taskbarSlots[3], 4);
    CloseWindow(2);
    const float expected[kTaskbarButtons + 1] = {0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 1; k <= kTaskbarButtons; k++) EXPECT_EQ(desk.taskbarSlots[k], expected[k]) << k;
    EXPECT_EQ(ColoursIn(201, 461, 299, 479), (std::set<int>{7})) << "the third button is gone";
}

// ---- The clock -----------------------------------------------------------------------------

TEST_F(Taskbar, ClockTextOverTheDay) {
    struct Case { double seconds; const char* text; };
    const Case cases[] = {
        {9 * 3600 + 5 * 60 + 59, "9:05 AM"},  {12 * 3600 + 30 * 60, "12:30 PM"},
        {15 * 60, "12:15 AM"},                {23 * 3600 + 59 * 60 + 59, "11:59 PM"},
        {12 * 3600, "12:00 PM"},              {0, "12:00 AM"},
        {13 * 3600, "1:00 PM"},               {11 * 3600 + 59 * 60 + 29.4, "11:59 AM"},
        {11 * 3600 + 59 * 60 + 59.6, "12:00 PM"},   // the time of day rounds to the nearest second
        {86399.6, "12:00 AM"},                // read as 24:00:00, the hour 24 counts as 0
    };
    for (const Case& c : cases) {
        pc::M().startSeconds = c.seconds;
        pc::M().timeUs = 0;
        EXPECT_EQ(ClockText(), c.text) << c.seconds;
    }
}

// ---- Sliding and automatic hiding ----------------------------------------------------------

// What the hooks saw during one slide: the pointer's lowest counter, and whether a frame
// had the strip's bottom row painted but not its top row (sliding in from the bottom),
// or its top row blue while the bottom row was still grey (sliding out from the top).
struct SlideWatch {
    int lowestPointer = 0;
    bool growingUp = false, coveringDown = false;
};
SlideWatch watch;
void WatchSlide() {
    const pc::Machine& m = pc::M();
    if (m.pointerCounter < watch.lowestPointer) watch.lowestPointer = m.pointerCounter;
    if (Pixel(0, 479) == 7 && Pixel(0, 458) != 7) watch.growingUp = true;
    if (Pixel(0, 458) == 1 && Pixel(0, 479) == 7) watch.coveringDown = true;
}

TEST_F(Taskbar, SlidesMoveOneRowAStepAndOnlySlidingOutHidesThePointer) {
    MouseCall(1);
    watch = SlideWatch{};
    const front::ScopedServiceHook hook(WatchSlide);
    SlideTaskbarIn();
    EXPECT_EQ(pc::M().timeUs, kSlideUs);
    EXPECT_TRUE(watch.growingUp);
    EXPECT_EQ(watch.lowestPointer, 0);
    EXPECT_EQ(ColoursIn(0, 458, 639, 479), (std::set<int>{7}));
    EXPECT_EQ(Pixel(0, 457), kRed);

    watch = SlideWatch{};
    SlideTaskbarOut();
    EXPECT_EQ(pc::M().timeUs, 2 * kSlideUs);
    EXPECT_TRUE(watch.coveringDown);
    EXPECT_EQ(watch.lowestPointer, -1);
    EXPECT_EQ(pc::M().pointerCounter, 0);
    EXPECT_EQ(ColoursIn(0, 458, 639, 479), (std::set<int>{1}));
    EXPECT_EQ(Pixel(0, 457), kRed);
}

// One row of the table per call, the state set before the animation runs.
enum class Effect { None, SlideIn, SlideOut };
float stateDuringSlide = -1;
// Taken at the first service call of the update, which the animation makes.
void RecordState() {
    if (stateDuringSlide < 0) stateDuringSlide = desk.taskbarState;
}

TEST_F(Taskbar, VisibilityTable) {
    struct Case { float state; double y; float next; Effect effect; };
    const Case cases[] = {
        {1, 459, 0, Effect::SlideOut}, {1, 460, 1, Effect::None}, {1, 480, 1, Effect::None},
        {0, 461, 1, Effect::SlideIn},  {0, 460, 0, Effect::None}, {0, 0, 0, Effect::None},
        {2, 470, 1, Effect::None},     {2, 460, 2, Effect::None}, {2, 100, 2, Effect::None},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE("state " + std::to_string(c.state) + ", y " + std::to_string(c.y));
        MouseCall(1);
        desk.taskbarState = c.state;
        desk.mouseY = c.y;
        stateDuringSlide = -1;
        {
            const front::ScopedServiceHook hook(RecordState);
            UpdateTaskbarVisibility();
        }
        EXPECT_EQ(desk.taskbarState, c.next);
        EXPECT_EQ(pc::M().pointerCounter, 0);
        EXPECT_EQ(Pixel(0, 457), kRed);
        switch (c.effect) {
            case Effect::None:
                EXPECT_EQ(pc::M().timeUs, 0);
                EXPECT_EQ(ColoursIn(0, 458, 639, 479), (std::set<int>{kRed}));
                break;
            case Effect::SlideIn:
                EXPECT_EQ(pc::M().timeUs, kSlideUs);
                EXPECT_EQ(stateDuringSlide, c.next);
                EXPECT_EQ(Pixel(0, 459), 15) << "painted";
                EXPECT_EQ(Pixel(570, 470), 8) << "painted";
                break;
            case Effect::SlideOut:
                EXPECT_EQ(pc::M().timeUs, kSlideUs);
                EXPECT_EQ(stateDuringSlide, c.next);
                EXPECT_EQ(ColoursIn(0, 458, 639, 479), (std::set<int>{1}));
                break;
        }
    }
}

// The pointer moving down and up in a whole run: in at y 470, resting at 460, out at 459;
// then the key "b" pins the bar, a visit to the band hands it over, and leaving hides it.
TEST(TaskbarRun, PointerSlidesTheBarInAndOutAndPinningHandsOver) {
    TempDir keep;
    std::string events = Mouse(400, 320, 300) + Mouse(500, 320, 470) + "800 screenshot " + keep.File("in.png") +
                         "\n800 dump " + keep.File("in.json") + "\n" + Mouse(900, 320, 460) + "1000 dump " +
                         keep.File("rest.json") + "\n" + Mouse(1100, 320, 459) + "1400 screenshot " +
                         keep.File("out.png") + "\n1400 dump " + keep.File("out.json") + "\n" +
                         "1500 key b\n1800 dump " + keep.File("pinned.json") + "\n" + Mouse(1900, 320, 460) +
                         "1950 dump " + keep.File("resting.json") + "\n" + Mouse(2000, 320, 470) + "2100 dump " + keep.File("handed.json") + "\n" +
                         Mouse(2200, 320, 300) + "2500 dump " + keep.File("hidden.json") + "\n";
    HeadlessRun run;
    run.files["start.app"] = "";
    run.events = events;
    run.untilMs = 2600;
    RunInProcess(run);

    EXPECT_EQ(ReadDump(keep, "in.json")["state"]["taskbarState"], 1);
    EXPECT_EQ(ReadDump(keep, "in.json")["state"]["taskbarSlots"][0], 1) << "the Information window's button";
    EXPECT_EQ(ReadDump(keep, "rest.json")["state"]["taskbarState"], 1);
    EXPECT_EQ(ReadDump(keep, "out.json")["state"]["taskbarState"], 0);
    EXPECT_EQ(ReadDump(keep, "pinned.json")["state"]["taskbarState"], 2);
    EXPECT_EQ(ReadDump(keep, "resting.json")["state"]["taskbarState"], 2);
    EXPECT_EQ(ReadDump(keep, "handed.json")["state"]["taskbarState"], 1);
    EXPECT_EQ(ReadDump(keep, "hidden.json")["state"]["taskbarState"], 0);

    Picture in = ReadPng(keep.File("in.png"));
    ASSERT_EQ(in.width, 640);
    EXPECT_EQ(in.At(320, 458), 7);
    EXPECT_EQ(in.At(320, 459), 15);
    EXPECT_EQ(in.At(320, 479), 7);
    EXPECT_EQ(in.At(570, 470), 8) << "clock box";
    EXPECT_EQ(in.At(1, 461), 7) << "button 1 sunken: the Information window is on layer 1";
    EXPECT_EQ(in.At(2, 470), 8) << "button 1 sunken";
    Picture out = ReadPng(keep.File("out.png"));
    ASSERT_EQ(out.width, 640);
    for (int y = 456; y <= 479; y++) EXPECT_EQ(out.At(320, y), 1) << y;
    EXPECT_EQ(Pixel(570, 470), 1) << "hidden again at the end";
}

// ---- Button clicks -------------------------------------------------------------------------

// Clicks straight into TaskbarClick: two windows in the map, the second one minimised,
// the first active. A left click in the band deactivates first (every layer one back),
// then raises the window of the column where the button was released, taken with the
// floor; elsewhere, or with another button, nothing happens.
TEST_F(Taskbar, ClickRaisesTheWindowOfItsColumn) {
    struct Case { int x, y, buttons, releaseX, active, firstLayer; const char* what; };
    const Case cases[] = {
        {150, 470, 1, 150, 2, 3, "button 2 restores the minimised window"},
        {100, 461, 1, 100, 2, 3, "the gap pixel left of a button belongs to it"},
        {50, 470, 1, 199, 2, 3, "the release point counts, with the floor"},
        {250, 470, 1, 250, 0, 2, "entry 3 is 0: deactivated, nothing raised"},
        {640, 479, 1, 640, 0, 2, "the right edge is column 7"},
        {50, 470, 1, 50, 1, 1, "button 1 is the active window: raised again"},
        {150, 460, 1, 150, 1, 1, "y 460 is not in the band"},
        {150, 470, 2, 150, 1, 1, "a right click does nothing"},
        {150, 470, 3, 150, 1, 1, "both buttons do nothing"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        PlaceWindow(1, 1, "One");
        PlaceWindow(2, 2, "Two", 0);
        ActivateWindow(1);
        PaintTaskbar();
        desk.taskbarState = 0;   // the map of the last painting counts even while hidden
        desk.mouseX = c.x;
        desk.mouseY = c.y;
        desk.mouseButtons = c.buttons;
        pc::SetMouseHardware(c.releaseX, c.y, 0);
        TaskbarClick();
        EXPECT_EQ(desk.activeWindow, c.active);
        EXPECT_EQ(WindowSlot(1)->layer, c.firstLayer);
        if (c.active > 0) {
            EXPECT_EQ(WindowSlot(c.active)->layer, 1);
            EXPECT_EQ(WindowSlot(c.active)->shown, 1);
        }
    }
}

// A stale map entry that names a window closed since the last painting raises nothing.
TEST_F(Taskbar, ClickOnAStaleButtonOfAClosedWindowRaisesNothing) {
    PlaceWindow(1, 1, "One");
    PlaceWindow(2, 2, "Two");
    PaintTaskbar();
    WindowSlot(2)->layer = 0;
    desk.mouseX = 150;
    desk.mouseY = 470;
    desk.mouseButtons = 1;
    TaskbarClick();
    EXPECT_EQ(WindowSlot(2)->layer, 0);
    EXPECT_EQ(desk.activeWindow, 0);
}

}  // namespace
