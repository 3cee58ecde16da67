// Closing, minimising and dragging windows: tables, machine time and the screen's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/state.h"
#include "front/core/events.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "shell/trap.h"
#include "support/support.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

constexpr int kRed = 4;                          // never painted by the shell
constexpr int64_t kSlideUs = 23 * 750 * 10;      // one taskbar slide
constexpr int64_t kReadingUs = 1000;             // one mouse reading

// A small event-file player for procedures called straight from a test: mouse events
// reach the hardware when their time comes, and "T screenshot NAME" keeps a copy of the
// screen and its version number at that moment (the name is not used).
struct Player {
    front::EventScript script;
    front::Replay replay;
    uint8_t shot[pc::kScreenHeight][pc::kScreenWidth] = {};
    uint64_t shotVersion[2] = {};
    int shots = 0;
    int shotPointer = 0;   // the pointer counter at the last shot
};
Player player;

void TakeShot(const front::Event& e) {
    if (e.kind != front::Event::Kind::Screenshot) return;
    const pc::Machine& m = pc::M();
    std::memcpy(player.shot, m.pixels, sizeof player.shot);
    if (player.shots < 2) player.shotVersion[player.shots] = m.screenVersion;
    player.shotPointer = m.pointerCounter;
    player.shots++;
}

void PlayerTurn() { front::FeedDueEvents(player.replay, TakeShot); }

// The events play while the returned hook lives.
front::ScopedServiceHook Play(const std::string& events) {
    player.script = {};
    player.shots = 0;
    std::string error;
    if (!front::ParseEvents(events, "events", player.script, error)) ADD_FAILURE() << error;
    player.replay = front::Replay{};
    player.replay.events = &player.script.events;
    return front::ScopedServiceHook(PlayerTurn);
}

int Shot(int x, int y) { return player.shot[y][x]; }

std::string Mouse(int ms, int x, int y, int buttons) {
    return std::to_string(ms) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(buttons) + "\n";
}

using testing_support::PlaceWindow;

void PlaceLine(int lineSlot, int owner, const char* text) { testing_support::PlaceLine(lineSlot, owner, 23, text); }

std::set<int> ColoursIn(int x1, int y1, int x2, int y2) {
    std::set<int> seen;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) seen.insert(Pixel(x, y));
    return seen;
}

class WindowMoves : public ::testing::Test {
protected:
    void SetUp() override {
        ResetForUnitTest();
        FillBox(0, 0, 640, 480, kRed);
        MouseCall(1);
    }
};

// ---- Closing -------------------------------------------------------------------------------

TEST_F(WindowMoves, CloseFreesExactlyTheWindowsLinesAndTheirSlotsAreReused) {
    PlaceWindow(1, 100, 100, 200, 100, 2, "One");
    PlaceWindow(2, 350, 100, 200, 100, 3, "Two");
    PlaceLine(1, 1, "first");
    PlaceLine(2, 2, "other");
    PlaceLine(3, 1, "second");
    desk.activeWindow = 2;   // not the window closed, and nothing is on layer 1
    CloseWindow(1);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_EQ(WindowSlot(1)->left, 100) << "only the layer changes";
    EXPECT_EQ(WindowSlot(1)->title.Get(), "One");
    EXPECT_EQ(WindowSlot(2)->layer, 3) << "no other layer changes";
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(pc::M().timeUs, 0) << "no wait for the buttons";
    for (int i : {1, 3}) {
        EXPECT_EQ(LineSlot(i)->owner, 0) << i;
        EXPECT_EQ(LineSlot(i)->text.Raw(), std::string(kTextField, ' ')) << i;
    }
    EXPECT_EQ(LineSlot(2)->owner, 2);
    EXPECT_EQ(LineSlot(2)->text.Get(), "other");
    EXPECT_EQ(ColoursIn(100, 100, 300, 200), (std::set<int>{1})) << "gone from the screen";
    EXPECT_EQ(Pixel(360, 150), 15) << "the other window is repainted";
    AddTextLine(6, "reused", 2);
    EXPECT_EQ(LineSlot(1)->owner, 2);
    EXPECT_EQ(LineSlot(1)->text.Get(), "reused");
}

// The active window on layer 1 first passes through ActivateWindow(0): every window is
// repainted grey over the picture, and the close waits for the buttons to come up.
TEST_F(WindowMoves, ClosingTheActiveTopWindowDeactivatesFirst) {
    PlaceWindow(1, 100, 100, 200, 100, 1, "One");
    PlaceWindow(2, 350, 100, 200, 100, 2, "Two");
    desk.activeWindow = 1;
    desk.mouseButtons = 1;
    auto playing = Play(Mouse(0, 290, 110, 1) + "20 screenshot held\n" + Mouse(50, 290, 110, 0));
    CloseWindow(1);
    ASSERT_EQ(player.shots, 1);
    EXPECT_EQ(Shot(150, 110), 7) << "the closing window's title bar turned grey while held";
    EXPECT_GE(pc::M().timeUs, 50 * kReadingUs) << "waited for the release";
    EXPECT_EQ(desk.activeWindow, 0);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_EQ(WindowSlot(2)->layer, 3);
    EXPECT_EQ(Pixel(150, 150), 1);
    EXPECT_EQ(Pixel(450, 110), 7) << "no title bar is highlighted";
}

// The start-up window is on layer 1 but not active: closing it changes no other layer.
TEST_F(WindowMoves, ClosingATopWindowThatIsNotActiveLeavesTheLayers) {
    PlaceWindow(1, 1, 1, 320, 150, 1, "Information");
    PlaceWindow(2, 350, 100, 200, 100, 2, "Two");
    CloseWindow(1);
    EXPECT_EQ(WindowSlot(2)->layer, 2);
    EXPECT_EQ(desk.activeWindow, 0);
}

// Slot numbers outside the table are ignored; a free slot inside it repaints and frees
// lines still owned by its number.
TEST_F(WindowMoves, CloseAndMinimiseOfSlotsOutsideTheTableDoNothing) {
    PlaceWindow(1, 100, 100, 200, 100, 1, "One");
    PlaceLine(1, 1, "mine");
    for (double slot : {0.0, 0.4, 10.6, 11.0, -1.0, 40000.0}) {
        CloseWindow(slot);
        MinimiseWindow(slot);
        EXPECT_EQ(Pixel(320, 240), kRed) << slot;
        EXPECT_EQ(pc::M().timeUs, 0) << slot;
        EXPECT_EQ(WindowSlot(1)->layer, 1) << slot;
        EXPECT_EQ(LineSlot(1)->owner, 1) << slot;
    }
    PlaceLine(2, 3, "stale");
    CloseWindow(3);
    EXPECT_EQ(LineSlot(2)->owner, 0);
    EXPECT_EQ(Pixel(320, 240), 1) << "repainted";
}

// ---- Minimising ----------------------------------------------------------------------------

// Every step runs one nested pass, and each pass reads the mouse once: the machine time
// is two slides and one millisecond per step. The record is not changed.
TEST_F(WindowMoves, MinimiseStepCounts) {
    struct Case { int top, steps; };
    const Case cases[] = {{1, 160}, {460, 95}, {480, 1}, {481, 0}, {-100, 164}};
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE("top " + std::to_string(c.top));
        PlaceWindow(1, 100, c.top, 200, 100, 2, "One", 0);
        auto playing = Play("");
        MinimiseWindow(1);
        EXPECT_EQ(pc::M().timeUs, 2 * kSlideUs + c.steps * kReadingUs);
        EXPECT_EQ(WindowSlot(1)->top, c.top);
        EXPECT_EQ(WindowSlot(1)->shown, 0);
        EXPECT_EQ(WindowSlot(1)->layer, 2);
        EXPECT_EQ(pc::M().pointerCounter, 0) << "shown again";
    }
}

// The fall on the screen: early on, the bar is in, the desktop above it is cleared,
// the silhouette stands where the window was and the other window is a green outline.
// At the end only the outline is left, and the bar has slid out again.
TEST_F(WindowMoves, MinimiseDrawsAFallingSilhouetteOverOutlines) {
    PlaceWindow(1, 100, 100, 200, 100, 1, "One", 0);
    PlaceWindow(2, 400, 50, 100, 80, 2, "Two");
    auto playing = Play("200 screenshot early\n");
    MinimiseWindow(1);
    ASSERT_EQ(player.shots, 1);
    EXPECT_EQ(player.shotPointer, -1) << "the pointer is hidden while the window falls";
    EXPECT_EQ(Shot(200, 150), 15) << "silhouette";
    EXPECT_EQ(Shot(100, 200), 15) << "silhouette's bottom-left corner";
    EXPECT_EQ(Shot(99, 150), 1) << "desktop beside it";
    EXPECT_EQ(Shot(200, 202), 1) << "desktop below it";
    EXPECT_EQ(Shot(450, 50), 2) << "the other window's outline";
    EXPECT_EQ(Shot(450, 90), 1) << "nothing inside the outline";
    EXPECT_EQ(Shot(320, 457), 1) << "cleared to row 457";
    EXPECT_EQ(Shot(320, 459), 15) << "the taskbar is in";
    EXPECT_EQ(Shot(570, 470), 8) << "and painted";
    EXPECT_EQ(ColoursIn(0, 0, 639, 479), (std::set<int>{1, 2})) << "at the end";
    EXPECT_EQ(Pixel(400, 90), 2);
}

// A click is dispatched during the fall: the close button of the other window.
TEST_F(WindowMoves, AClickDuringTheFallIsDispatched) {
    PlaceWindow(1, 100, 1, 200, 100, 2, "One", 0);
    PlaceWindow(2, 400, 50, 100, 80, 3, "Two");
    auto playing = Play(Mouse(250, 490, 60, 1) + Mouse(260, 490, 60, 0));
    MinimiseWindow(1);
    EXPECT_EQ(WindowSlot(2)->layer, 0) << "closed by its close button";
    EXPECT_EQ(pc::M().timeUs, 2 * kSlideUs + 160 * kReadingUs) << "the fall went on to its end";
    EXPECT_EQ(ColoursIn(0, 0, 639, 479), (std::set<int>{1}));
}

// ---- Dragging ------------------------------------------------------------------------------

// Readings take 1 ms each and see the events due at their start: a release at T ms is
// seen by reading T + 1. 249 readings with button 1 only activate (the caller's part:
// nothing is drawn here); 250 start the drag, which then finds the button up at once
// and puts the window back where it was.
TEST_F(WindowMoves, HoldShorterThan250ReadingsDoesNotDrag) {
    struct Case { int releaseMs; bool dragged; };
    for (const Case& c : {Case{100, false}, Case{249, false}, Case{250, true}}) {
        SetUp();
        SCOPED_TRACE("released at " + std::to_string(c.releaseMs));
        PlaceWindow(1, 100, 100, 200, 100, 1, "One");
        auto playing = Play(Mouse(0, 150, 110, 1) + Mouse(c.releaseMs, 150, 110, 0));
        HoldToDrag(1);
        EXPECT_EQ(pc::M().timeUs, (c.releaseMs + 1) * kReadingUs);
        EXPECT_EQ(Pixel(320, 240), c.dragged ? 1 : kRed) << "repainted only after a drag";
        EXPECT_EQ(WindowSlot(1)->left, 100);
        EXPECT_EQ(WindowSlot(1)->top, 100);
        EXPECT_EQ(pc::M().pointerCounter, 0);
    }
}

// The grab is taken when the drag starts (reading 251, at 250 ms): (150, 110) on a
// window at (100, 100) gives the offsets (50, 10). The pointer moves at 300 ms and the
// drag ends at 400 ms, by a release or by a second button, where that reading is.
TEST_F(WindowMoves, DragPutsTheWindowDownUnclampedAtTheLastReading) {
    struct Case { int x, y, endX, endY, endButtons, left, top; bool barOnScreen; const char* what; };
    const Case cases[] = {
        {300, 200, 300, 200, 0, 250, 190, true, "released"},
        {300, 200, 310, 210, 3, 260, 200, true, "a second button ends it where the pointer is"},
        {-50, 110, -50, 110, 0, -50, 100, true, "pinned at the left edge: left is -offX"},
        // Below row 460 the taskbar comes up over it in the pass of the title's error.
        {700, 600, 700, 600, 0, 590, 470, false, "pinned at the bottom-right corner"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        PlaceWindow(1, 100, 100, 200, 100, 1, "One");
        auto playing = Play(Mouse(0, 150, 110, 1) + Mouse(300, c.x, c.y, 1) + Mouse(400, c.endX, c.endY, c.endButtons));
        HoldToDrag(1);
        EXPECT_EQ(WindowSlot(1)->left, c.left);
        EXPECT_EQ(WindowSlot(1)->top, c.top);
        EXPECT_EQ(pc::M().pointerCounter, 0) << "shown again";
        if (c.barOnScreen) {
            EXPECT_EQ(Pixel(c.left + 60, c.top + 5), 9) << "repainted, on top, in the new place";
            EXPECT_EQ(Pixel(c.left + 60, c.top + 50), 15) << "its body";
        }
    }
}

// During the drag: the desktop is cleared to row 455 (the taskbar's rows stay), the
// other window is a green outline, and the silhouette is drawn only when the pointer
// has moved, so the screen does not change while it stands still.
TEST_F(WindowMoves, DragShowsTheSilhouetteOverOutlinesAndRedrawsOnlyOnMoves) {
    PlaceWindow(1, 100, 100, 200, 100, 1, "One");
    PlaceWindow(2, 400, 300, 100, 80, 2, "Two");
    PaintTaskbar();
    auto playing = Play(Mouse(0, 150, 110, 1) + Mouse(300, 300, 200, 1) + "320 screenshot a\n390 screenshot b\n" +
         Mouse(400, 300, 200, 0));
    HoldToDrag(1);
    ASSERT_EQ(player.shots, 2);
    EXPECT_EQ(player.shotVersion[0], player.shotVersion[1]) << "nothing drawn while the pointer stood still";
    EXPECT_EQ(Shot(350, 240), 15) << "silhouette at (250, 190)";
    EXPECT_EQ(Shot(250, 290), 15) << "its bottom-left corner";
    EXPECT_EQ(Shot(200, 150), 1) << "the old place is erased";
    EXPECT_EQ(Shot(50, 50), 1) << "the top-left corner is erased";
    EXPECT_EQ(Shot(500, 340), 2) << "the other window's outline";
    EXPECT_EQ(Shot(450, 340), 1) << "nothing inside the outline";
    EXPECT_EQ(Shot(320, 455), 1) << "cleared to row 455";
    EXPECT_EQ(Shot(320, 456), kRed) << "row 456 stays";
    EXPECT_EQ(Shot(320, 459), 15) << "the taskbar stays";
    EXPECT_EQ(WindowSlot(1)->left, 250);
    EXPECT_EQ(Pixel(350, 195), 9) << "put down and repainted";
}

// ---- Whole runs: scripts, the taskbar and the dispatcher -----------------------------------

// MIN slides the bar in, lets the window fall and slides the bar out; the window then
// exists only as a button, and a click on that button brings it back where it was.
TEST(WindowMovesRun, MinimisedByMinAndRestoredByItsTaskbarButton) {
    TempDir keep;
    HeadlessRun run;
    run.files["start.app"] = "CREATEWINDOW Notes\r\nMIN 2\r\n";
    run.events = "1500 screenshot " + keep.File("min.png") + "\n1500 dump " + keep.File("min.json") + "\n" +
                 Mouse(1600, 150, 470, 0) + Mouse(1900, 150, 470, 1) + Mouse(1950, 150, 470, 0) +
                 "2100 screenshot " + keep.File("back.png") + "\n2100 dump " + keep.File("back.json") + "\n";
    run.untilMs = 2200;
    RunInProcess(run);

    nlohmann::json min = ReadDump(keep, "min.json");
    ASSERT_EQ(min["windows"][1]["title"], "Notes");
    EXPECT_EQ(min["windows"][1]["shown"], 0);
    EXPECT_EQ(min["windows"][1]["top"], 0);
    EXPECT_EQ(min["state"]["activeWindow"], 0);
    EXPECT_EQ(min["state"]["taskbarState"], 0);
    Picture minPic = ReadPng(keep.File("min.png"));
    ASSERT_EQ(minPic.width, 640);
    EXPECT_EQ(minPic.At(200, 180), 1) << "Notes is not on the desktop";
    EXPECT_EQ(minPic.At(100, 10), 7) << "Information, grey, in its place";
    EXPECT_EQ(minPic.At(320, 470), 1) << "the bar has slid out";

    nlohmann::json back = ReadDump(keep, "back.json");
    EXPECT_EQ(back["state"]["taskbarState"], 1);
    EXPECT_EQ(back["state"]["taskbarSlots"][1], 2);
    EXPECT_EQ(back["windows"][1]["shown"], 1);
    EXPECT_EQ(back["windows"][1]["layer"], 1);
    EXPECT_EQ(back["state"]["activeWindow"], 2);
    Picture backPic = ReadPng(keep.File("back.png"));
    ASSERT_EQ(backPic.width, 640);
    EXPECT_EQ(backPic.At(100, 10), 9) << "Notes, on top, where it was";
    EXPECT_EQ(backPic.At(200, 180), 15) << "its body";
    EXPECT_EQ(backPic.At(102, 470), 8) << "its button is sunken";
    EXPECT_EQ(backPic.At(2, 470), 7) << "Information's button is raised";
}

// A press on the title bar held for 250 readings starts the drag; the window follows the
// pointer by the grab offset and is put down where the button comes up. The Information
// window is closed first: its title bar would take the press, its slot being scanned first.
TEST(WindowMovesRun, DraggedByItsTitleBarToANewPlace) {
    TempDir keep;
    HeadlessRun run;
    run.files["start.app"] = "DEL 1\r\nCREATEWINDOW Notes\r\nCREATEWINDOW Other\r\nSAYIN 1 moves along\r\n";
    run.events = Mouse(1200, 100, 10, 1) + Mouse(1600, 300, 210, 1) + Mouse(1700, 300, 210, 0) + "1800 screenshot " +
                 keep.File("moved.png") + "\n1800 dump " + keep.File("moved.json") + "\n";
    run.untilMs = 1900;
    RunInProcess(run);

    nlohmann::json moved = ReadDump(keep, "moved.json");
    ASSERT_EQ(moved["windows"][0]["title"], "Notes");
    EXPECT_EQ(moved["windows"][0]["left"], 200);
    EXPECT_EQ(moved["windows"][0]["top"], 200);
    EXPECT_EQ(moved["windows"][0]["layer"], 1);
    EXPECT_EQ(moved["windows"][1]["left"], 0) << "the other window stays";
    EXPECT_EQ(moved["windows"][1]["layer"], 2);
    EXPECT_EQ(moved["state"]["activeWindow"], 1);
    Picture pic = ReadPng(keep.File("moved.png"));
    ASSERT_EQ(pic.width, 640);
    EXPECT_EQ(pic.At(250, 205), 9) << "its title bar in the new place";
    EXPECT_EQ(pic.At(300, 300), 15) << "its body";
    EXPECT_EQ(pic.At(100, 10), 7) << "the other window, grey, where Notes stood";
    EXPECT_EQ(pic.At(560, 300), 1) << "desktop right of it";
    // Its line moved with it: light blue strokes 23 rows below the new top.
    std::set<int> line;
    for (int y = 223; y < 239; y++)
        for (int x = 203; x < 203 + 11 * 8; x++) line.insert(pic.At(x, y));
    EXPECT_EQ(line, (std::set<int>{9, 15}));
}

// A MIN run by one of another MIN's passes plays nested; twenty in a row go far beyond
// the nesting cap, and every one still ends, leaving the window minimised.
TEST(WindowMovesRun, NestedMinimisesStaySafe) {
    HeadlessRun run;
    std::string script = "CREATEWINDOW Notes\r\n";
    for (int i = 0; i < 20; i++) script += "MIN 2\r\n";
    run.files["start.app"] = script;
    run.untilMs = 30000;
    RunInProcess(run);
    EXPECT_EQ(WindowSlot(2)->shown, 0);
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(NestedPassDepth(), 0);
    EXPECT_EQ(Pixel(330, 100), 1);
    EXPECT_EQ(Pixel(100, 10), 7);
}

}  // namespace
