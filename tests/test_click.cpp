// The click dispatcher: title-bar regions and their borders, slot order, the menu items,
// the shutdown's due second, and whole gestures through headless runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "front/core/run.h"
#include "front/host/snapshot.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"
#include "windows/windows.h"

namespace {

using testing_support::Pixel;

using testing_support::PlaceWindow;

// One pass's click: the reading HandleClick sees, with the button already up again for
// every later reading (so a title-bar hit activates without dragging).
void Click(double x, double y, double buttons) {
    pc::SetMouseHardware(static_cast<int>(x), static_cast<int>(y), 0);
    desk.mouseX = x;
    desk.mouseY = y;
    desk.mouseButtons = buttons;
    HandleClick();
}

void ResetDesktop() {
    testing_support::ResetForUnitTest();
    pc::M().pointerCounter = 0;
}

std::string Command(int position) {
    const QueueEntry* e = QueueSlot(position);
    return e ? e->command.Get() : "(none)";
}
std::string Due(int position) {
    const QueueEntry* e = QueueSlot(position);
    return e ? e->due.Get() : "(none)";
}

// ---- Title-bar regions ----------------------------------------------------------------

enum class Hit { None, Close, Minimise, Maximise, TitleBar };

const char* Name(Hit h) {
    switch (h) {
        case Hit::None: return "nothing";
        case Hit::Close: return "close";
        case Hit::Minimise: return "minimise";
        case Hit::Maximise: return "maximise";
        case Hit::TitleBar: return "title bar";
    }
    return "?";
}

// Which action a left click took on the window in slot 3 (L 1, T 1, R 321, on layer 1).
Hit ClickOnWindowThree(double x, double y) {
    ResetDesktop();
    PlaceWindow(3, 1, 1, 320, 150, 1);
    Click(x, y, 1);
    const WindowRecord* w = WindowSlot(3);
    if (w->layer == 0) return Hit::Close;
    if (desk.queueCount == 1 && Command(1) == "MIN  3" && Due(1) == "NOW") return Hit::Minimise;
    if (w->left == 0 && w->top == 0 && w->width == 640 && w->height == 460) return Hit::Maximise;
    if (desk.queueCount != 0 || w->left != 1 || w->top != 1 || w->width != 320 || w->height != 150) {
        ADD_FAILURE() << "an unexpected change at (" << x << ", " << y << ")";
    }
    return desk.activeWindow == 3 ? Hit::TitleBar : Hit::None;
}

TEST(ClickDispatch, TitleBarRegionsAreStrictAndTheGapsBelongToTheTitleBar) {
    struct Case {
        double x, y;
        Hit hit;
    } cases[] = {
        // close: R - 20 < x < R, T < y < T + 20
        {310, 10, Hit::Close}, {302, 10, Hit::Close}, {320, 10, Hit::Close},
        {310, 2, Hit::Close}, {310, 20, Hit::Close},
        {301, 10, Hit::TitleBar},   // x = R - 20
        {321, 10, Hit::None},       // x = R
        {310, 1, Hit::None},        // y = T
        {310, 21, Hit::None},       // y = T + 20
        // between close and minimise, R - 25 .. R - 20
        {296, 10, Hit::TitleBar}, {298, 10, Hit::TitleBar},
        // minimise: R - 34 < x < R - 25
        {295, 10, Hit::Minimise}, {288, 10, Hit::Minimise}, {291, 20, Hit::Minimise},
        {287, 10, Hit::TitleBar},   // x = R - 34
        {291, 21, Hit::None},
        // between minimise and maximise, R - 40 .. R - 34
        {281, 10, Hit::TitleBar}, {284, 10, Hit::TitleBar},
        // maximise: R - 50 < x < R - 40
        {280, 10, Hit::Maximise}, {272, 10, Hit::Maximise}, {276, 2, Hit::Maximise},
        {271, 10, Hit::TitleBar},   // x = R - 50
        {276, 1, Hit::None},
        // title bar: L < x < R
        {2, 10, Hit::TitleBar}, {150, 20, Hit::TitleBar},
        {1, 10, Hit::None},         // x = L
        {150, 21, Hit::None}, {150, 1, Hit::None}, {100, 80, Hit::None},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Name(ClickOnWindowThree(c.x, c.y)), Name(c.hit)) << "click at (" << c.x << ", " << c.y << ")";
    }
}

TEST(ClickDispatch, MinimisedAndFreeSlotsTakeNoClicks) {
    ResetDesktop();
    PlaceWindow(1, 1, 1, 320, 150, 1);
    WindowSlot(1)->shown = 0;
    PlaceWindow(2, 1, 1, 320, 150, 0);
    Click(310, 10, 1);
    EXPECT_EQ(WindowSlot(1)->layer, 1);
    EXPECT_EQ(desk.activeWindow, 0);
    EXPECT_EQ(desk.queueCount, 0);
}

TEST(ClickDispatch, MaximiseKeepsLayerAndShownAndRedraws) {
    ResetDesktop();
    PlaceWindow(1, 100, 100, 200, 100, 2);
    PlaceWindow(2, 50, 300, 100, 100, 1);
    desk.activeWindow = 2;
    desk.menuOpen = 1;
    Click(255, 110, 1);   // R - 45 of window 1
    const WindowRecord* w = WindowSlot(1);
    EXPECT_EQ(w->left, 0);
    EXPECT_EQ(w->top, 0);
    EXPECT_EQ(w->width, 640);
    EXPECT_EQ(w->height, 460);
    EXPECT_EQ(w->layer, 2);
    EXPECT_EQ(w->shown, 1);
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(desk.menuOpen, 0) << "redrawn";
    EXPECT_EQ(Pixel(500, 10), 7) << "the maximised window's grey title bar";
    EXPECT_EQ(Pixel(95, 310), 9) << "the top window over it";
}

// Window 1 (L 100, T 100, R 400) lies under window 2 (L 0, T 95, R 300) on the screen.
void PlaceOverlappingPair() {
    ResetDesktop();
    PlaceWindow(1, 100, 100, 300, 100, 2);
    PlaceWindow(2, 0, 95, 300, 100, 1);
    desk.activeWindow = 2;
}

TEST(ClickDispatch, LowerSlotsAreTestedFirstWhateverTheStacking) {
    // Window 2's title bar covers window 1's close button: window 1 takes the click,
    // and the call ends there, so window 2 is not activated.
    PlaceOverlappingPair();
    PlaceWindow(2, 250, 95, 300, 100, 1);   // R 550
    desk.activeWindow = 0;
    Click(390, 105, 1);
    EXPECT_EQ(WindowSlot(1)->layer, 0) << "the covered window takes the close click";
    EXPECT_EQ(WindowSlot(2)->layer, 1);
    EXPECT_EQ(desk.activeWindow, 0);

    // In window 1's title bar and window 2's minimise button: 1 is activated, then 2 minimised.
    PlaceOverlappingPair();
    Click(270, 105, 1);
    EXPECT_EQ(desk.activeWindow, 1);
    EXPECT_EQ(WindowSlot(1)->layer, 1);
    EXPECT_EQ(desk.queueCount, 1);
    EXPECT_EQ(Command(1), "MIN  2");

    // In both title bars: each is activated in turn, and the higher slot ends on top.
    PlaceOverlappingPair();
    Click(200, 110, 1);
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(WindowSlot(2)->layer, 1);
    EXPECT_EQ(WindowSlot(1)->layer, 2);
    EXPECT_EQ(desk.queueCount, 0);
}

TEST(ClickDispatch, MinimiseCommandNamesSlotTen) {
    ResetDesktop();
    PlaceWindow(10, 1, 1, 320, 150, 1);
    Click(291, 10, 1);
    EXPECT_EQ(Command(1), "MIN  10");
    EXPECT_EQ(Due(1), "NOW");
}

// ---- Right and both buttons ---------------------------------------------------------------

TEST(ClickDispatch, RightClickWhereNoMenuFitsActsLikeALeftClick) {
    ResetDesktop();
    PlaceWindow(1, 400, 200, 150, 100, 1);   // close button x 530 .. 550
    Click(540, 210, 2);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_EQ(desk.menuOpen, 0);

    ResetDesktop();
    PlaceWindow(1, 400, 200, 150, 100, 1);
    Click(539, 210, 2);   // a menu opens, waits for the release, and nothing else happens
    EXPECT_EQ(WindowSlot(1)->layer, 1);
    EXPECT_EQ(desk.menuOpen, 1);
    EXPECT_EQ(desk.menuX, 539);

    ResetDesktop();
    PlaceWindow(1, 100, 370, 200, 100, 2);   // title band 370 < y < 390
    Click(150, 380, 2);
    EXPECT_EQ(desk.menuOpen, 0);
    EXPECT_EQ(desk.activeWindow, 1);
}

TEST(ClickDispatch, RightClickWithTheMenuOpenOpensNoSecondMenu) {
    ResetDesktop();
    Click(100, 100, 2);
    ASSERT_EQ(desk.menuOpen, 1);
    Click(150, 130, 2);   // inside "Refresh": taken as an item, no new menu at the pointer
    EXPECT_EQ(desk.menuOpen, 0);
    EXPECT_EQ(desk.menuX, 100);
    EXPECT_EQ(desk.menuY, 100);
    EXPECT_EQ(Pixel(160, 140), 1) << "no menu drawn at the pointer";
}

bool sawLogoStrip = false;
void WatchForStrip() { sawLogoStrip = sawLogoStrip || pc::M().pixels[240][630] == 7; }

TEST(ClickDispatch, BothButtonsPlayTheLogoAndThenActOnTheSamePoint) {
    ResetDesktop();
    PlaceWindow(1, 100, 100, 200, 100, 1);
    sawLogoStrip = false;
    {
        const front::ScopedServiceHook hook(WatchForStrip);
        Click(290, 110, 3);
    }
    EXPECT_TRUE(sawLogoStrip);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
}

// ---- Menu items -------------------------------------------------------------------------

enum class Outcome { NoMenu, Added, Closed, BarShown, ShutDown };

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::NoMenu: return "menu untouched";
        case Outcome::Added: return "Add Window";
        case Outcome::Closed: return "closed";
        case Outcome::BarShown: return "Show Bar";
        case Outcome::ShutDown: return "ShutDown";
    }
    return "?";
}

// Opens the menu at (100, 100) and clicks once at (x, y).
Outcome ClickInMenu(double x, double y) {
    ResetDesktop();
    FillBox(0, 0, 640, 480, 1);
    Click(100, 100, 2);
    if (desk.menuOpen != 1) return Outcome::NoMenu;
    Click(x, y, 1);
    if (HighestUsedSlot() != 0) return Outcome::Added;
    if (desk.queueCount == 2) return Outcome::ShutDown;
    // Whatever the outcome, the roll-up has erased the menu.
    EXPECT_EQ(Pixel(100, 100), 1) << "at (" << x << ", " << y << ")";
    EXPECT_EQ(Pixel(200, 200), 1) << "at (" << x << ", " << y << ")";
    if (desk.taskbarState == 2) return Outcome::BarShown;
    if (desk.menuOpen == 0 && desk.queueCount == 0) return Outcome::Closed;
    return Outcome::NoMenu;
}

TEST(ClickDispatch, MenuItemBandsAreStrictAndEverythingElseClosesTheMenu) {
    struct Case {
        double x, y;
        Outcome outcome;
    } cases[] = {
        {150, 110, Outcome::Added}, {101, 101, Outcome::Added}, {199, 119, Outcome::Added},
        {150, 130, Outcome::Closed},   // "Refresh"
        {150, 150, Outcome::BarShown},
        {150, 190, Outcome::ShutDown}, {150, 199, Outcome::ShutDown},
        // borders, the empty row and the outside
        {100, 110, Outcome::Closed}, {200, 110, Outcome::Closed}, {150, 100, Outcome::Closed},
        {150, 120, Outcome::Closed}, {150, 140, Outcome::Closed}, {150, 160, Outcome::Closed},
        {150, 170, Outcome::Closed}, {150, 180, Outcome::Closed}, {150, 200, Outcome::Closed},
        {300, 300, Outcome::Closed},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Name(ClickInMenu(c.x, c.y)), Name(c.outcome)) << "click at (" << c.x << ", " << c.y << ")";
    }
}

TEST(ClickDispatch, NoMenuItemActsWhileTheMenuIsClosed) {
    ResetDesktop();
    desk.menuX = 100;
    desk.menuY = 100;
    Click(150, 110, 1);
    Click(150, 190, 1);
    EXPECT_EQ(HighestUsedSlot(), 0);
    EXPECT_EQ(desk.queueCount, 0);
}

TEST(ClickDispatch, AddWindowCreatesASmallWindowNearTheCornerAndActivatesTheHighestSlot) {
    ResetDesktop();
    Click(100, 100, 2);
    Click(150, 110, 1);
    const WindowRecord* w = WindowSlot(1);
    EXPECT_EQ(w->title.Get(), "Window");
    EXPECT_EQ(w->width, 150);
    EXPECT_EQ(w->height, 100);
    EXPECT_GE(w->left, 0);
    EXPECT_LE(w->left, 100);
    EXPECT_GE(w->top, 0);
    EXPECT_LE(w->top, 100);
    EXPECT_EQ(w->layer, 1);
    EXPECT_EQ(desk.activeWindow, 1);
    EXPECT_EQ(desk.menuOpen, 0);

    // A free slot below a used one: the new window fills it, the highest slot is activated.
    ResetDesktop();
    PlaceWindow(1, 300, 300, 100, 100, 1);
    PlaceWindow(3, 400, 300, 100, 100, 2);
    Click(100, 100, 2);
    Click(150, 110, 1);
    EXPECT_EQ(WindowSlot(2)->title.Get(), "Window");
    EXPECT_EQ(WindowSlot(2)->layer, 11);
    EXPECT_EQ(WindowSlot(3)->layer, 1);
    EXPECT_EQ(desk.activeWindow, 3);
}

// The shutdown is queued for the second the counter really reaches two counts later;
// past 32000 the counter goes on from 1.
TEST(ClickDispatch, ShutDownIsDueTwoCountedSecondsLaterAcrossTheWrap) {
    struct Case {
        float counter;
        const char* due;
    } cases[] = {{0, " 2"}, {10, " 12"}, {31998, " 32000"}, {31999, " 1"}, {32000, " 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "secondsCounter " << c.counter);
        ResetDesktop();
        desk.secondsCounter = c.counter;
        desk.menuOpen = 1;
        desk.menuX = 100;
        desk.menuY = 100;
        Click(150, 190, 1);
        ASSERT_EQ(desk.queueCount, 2);
        EXPECT_EQ(Command(1), "SAY Shutting down now!");
        EXPECT_EQ(Due(1), "NOW");
        EXPECT_EQ(Command(2), "SHUTDOWN");
        EXPECT_EQ(std::string(QueueSlot(2)->due.Get()), c.due);
        EXPECT_EQ(desk.menuOpen, 1) << "no repaint";
        EXPECT_EQ(desk.secondsCounter, c.counter);
    }
}

// ---- Whole gestures in headless runs ------------------------------------------------------

// A run with an empty start script; the start-up "Information" window is slot 1
// at L 1, T 1, R 321, its title band 1 < y < 21.
front::HeadlessResult RunGestures(const std::string& events, int64_t untilMs) {
    testing_support::Run run;
    run.files["start.app"] = "";
    run.events = events;
    run.untilMs = untilMs;
    return testing_support::RunInProcess(run);
}

TEST(ClickScenario, TheThreeButtonsOfTheInformationWindow) {
    RunGestures("400 mouse 310 10 1\n450 mouse 310 10 0\n", 1000);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_EQ(LineSlot(1)->owner, 0);
    EXPECT_EQ(Pixel(100, 50), 1);

    RunGestures("400 mouse 291 10 1\n450 mouse 291 10 0\n", 3000);
    EXPECT_EQ(WindowSlot(1)->shown, 0);
    EXPECT_EQ(WindowSlot(1)->layer, 1);
    EXPECT_EQ(desk.queueCount, 0) << "the queued MIN has run";
    EXPECT_EQ(Pixel(100, 50), 1);
    EXPECT_EQ(Pixel(100, 10), 1);

    RunGestures("400 mouse 276 10 1\n450 mouse 276 10 0\n", 1000);
    const WindowRecord* w = WindowSlot(1);
    EXPECT_EQ(w->left, 0);
    EXPECT_EQ(w->top, 0);
    EXPECT_EQ(w->width, 640);
    EXPECT_EQ(w->height, 460);
    EXPECT_EQ(Pixel(500, 10), 9) << "the title bar runs across the screen";
    EXPECT_EQ(Pixel(600, 300), 15) << "the white body";
}

TEST(ClickScenario, AShortClickActivatesAndAHoldDrags) {
    RunGestures("400 mouse 100 10 1\n450 mouse 100 10 0\n", 1000);
    EXPECT_EQ(desk.activeWindow, 1);
    EXPECT_EQ(WindowSlot(1)->left, 1);
    EXPECT_EQ(WindowSlot(1)->top, 1);

    // Held past 250 readings, moved by (100, 100), released: the window follows.
    RunGestures("400 mouse 100 10 1\n800 mouse 200 110 1\n900 mouse 200 110 0\n", 1500);
    EXPECT_EQ(desk.activeWindow, 1);
    EXPECT_EQ(WindowSlot(1)->left, 101);
    EXPECT_EQ(WindowSlot(1)->top, 101);
    EXPECT_EQ(Pixel(200, 110), 9) << "its title bar at the new place";
    EXPECT_EQ(Pixel(50, 50), 1) << "the old place is desktop";
}

TEST(ClickScenario, MenuItemsInARun) {
    const std::string openMenu = "400 mouse 400 200 2\n450 mouse 400 200 0\n";

    RunGestures(openMenu + "600 mouse 450 210 1\n650 mouse 450 210 0\n", 2000);
    EXPECT_EQ(desk.menuX, 400);
    const WindowRecord* added = WindowSlot(2);
    EXPECT_EQ(added->title.Get(), "Window");
    EXPECT_EQ(added->layer, 1);
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(Pixel(added->left + 75, added->top + 10), 9);
    EXPECT_EQ(Pixel(450, 250), 1) << "the menu is gone";

    RunGestures(openMenu + "600 mouse 450 230 1\n650 mouse 450 230 0\n", 1500);
    EXPECT_EQ(desk.menuOpen, 0);
    EXPECT_EQ(Pixel(450, 250), 1);
    EXPECT_EQ(Pixel(100, 10), 9) << "the Information window repainted";

    RunGestures(openMenu + "600 mouse 450 250 1\n650 mouse 450 250 0\n", 1500);
    EXPECT_EQ(desk.taskbarState, 2);
    EXPECT_EQ(Pixel(300, 470), 7) << "the taskbar is on screen";

    RunGestures(openMenu + "600 mouse 450 270 1\n650 mouse 450 270 0\n", 1500);
    EXPECT_EQ(desk.menuOpen, 0) << "the empty row closes the menu";
    EXPECT_EQ(desk.taskbarState, 0);
    EXPECT_EQ(HighestUsedSlot(), 1);
}

TEST(ClickScenario, TheMenuStaysWhereTheRightButtonWentDown) {
    // Pressed at (100, 100), moved to (150, 150), released; then a click at (150, 105)
    // lies in "Add Window" of a menu at (100, 100), not in any menu at (150, 150).
    RunGestures("400 mouse 100 100 2\n450 mouse 150 150 2\n500 mouse 150 150 0\n"
                "700 mouse 150 105 1\n750 mouse 150 105 0\n",
                2000);
    EXPECT_EQ(desk.menuX, 100);
    EXPECT_EQ(desk.menuY, 100);
    EXPECT_EQ(WindowSlot(2)->title.Get(), "Window");
}

TEST(ClickScenario, ShutDownSaysSoAndEndsTwoCountedSecondsLater) {
    testing_support::TempDir keep;   // RunInProcess works in a folder of its own
    testing_support::Run run;
    run.files["start.app"] = "";
    run.events = "400 mouse 400 200 2\n450 mouse 400 200 0\n"
                 "550 dump " + keep.File("before.json") + "\n"
                 "600 mouse 450 290 1\n650 mouse 450 290 0\n"
                 "1300 dump " + keep.File("after.json") + "\n";
    run.untilMs = 8000;
    front::HeadlessResult result = testing_support::RunInProcess(run);

    nlohmann::json before = nlohmann::json::parse(testing_support::ReadFile(keep.File("before.json")));
    nlohmann::json after = nlohmann::json::parse(testing_support::ReadFile(keep.File("after.json")));
    const int counter = before["state"]["secondsCounter"].get<int>();
    EXPECT_FALSE(after["ended"].get<bool>());
    ASSERT_EQ(after["queue"].size(), 1u) << "the message has run, the shutdown waits";
    EXPECT_EQ(after["queue"][0]["command"], "SHUTDOWN");
    EXPECT_EQ(after["queue"][0]["due"], " " + std::to_string(counter + 2));
    EXPECT_EQ(after["windows"][1]["title"], "Message Box");
    EXPECT_EQ(after["lines"][5]["text"], "Shutting down now!");

    EXPECT_TRUE(result.programEnded);
    nlohmann::ordered_json end = front::StateDump();
    EXPECT_TRUE(end["ended"].get<bool>());
    EXPECT_EQ(end["screenMode"], "text");
    EXPECT_EQ(end["state"]["secondsCounter"].get<int>(), counter + 2);
    EXPECT_EQ(Pixel(320, 240), 0) << "the curtain and the cleared text screen";
}

// ---- The whole session through the real executable ------------------------------------------

TEST(ClickSession, MenuAddDragMinimiseRestoreShutDownEndsCleanly) {
    testing_support::TempDir dir;
    dir.Write("start.app", "");
    // Close the Information window, then open the menu and add a window.
    const std::string first = "400 mouse 310 10 1\n450 mouse 310 10 0\n"
                              "600 mouse 400 200 2\n650 mouse 400 200 0\n"
                              "800 mouse 450 210 1\n850 mouse 450 210 0\n";
    dir.Write("first.txt", first);
    testing_support::ExeResult probe =
        testing_support::RunExe({"--headless", "--events", "first.txt", "--until", "1500", "--dump", "probe.json"},
                                dir.path());
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    nlohmann::json at = nlohmann::json::parse(testing_support::ReadFile(dir.File("probe.json")));
    ASSERT_EQ(at["windows"][0]["title"], "Window");
    const int a = at["windows"][0]["left"].get<int>();
    const int b = at["windows"][0]["top"].get<int>();

    // Drag its title bar by (100, 150), minimise it, restore it from the taskbar's first
    // button, then choose "ShutDown" from a new menu.
    auto mouse = [](int t, int x, int y, int buttons) {
        return std::to_string(t) + " mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(buttons) + "\n";
    };
    const int left = a + 100, top = b + 150, right = left + 150;
    std::string events = first;
    events += mouse(1600, a + 10, b + 10, 1) + mouse(2000, a + 110, b + 160, 1) + mouse(2100, a + 110, b + 160, 0);
    events += mouse(2300, right - 30, top + 10, 1) + mouse(2350, right - 30, top + 10, 0);
    events += mouse(3500, 50, 470, 1) + mouse(3550, 50, 470, 0) + mouse(3800, 300, 300, 0);
    events += mouse(4200, 300, 200, 2) + mouse(4250, 300, 200, 0);
    events += mouse(4400, 350, 290, 1) + mouse(4450, 350, 290, 0);
    dir.Write("session.txt", events);
    testing_support::ExeResult r =
        testing_support::RunExe({"--headless", "--events", "session.txt", "--dump", "end.json"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json end = nlohmann::json::parse(testing_support::ReadFile(dir.File("end.json")));
    EXPECT_TRUE(end["ended"].get<bool>());
    EXPECT_EQ(end["screenMode"], "text");
    const auto& w = end["windows"][0];
    EXPECT_EQ(w["title"], "Window");
    EXPECT_EQ(w["left"], left);
    EXPECT_EQ(w["top"], top);
    EXPECT_EQ(w["shown"], 1) << "restored from the taskbar";
    EXPECT_EQ(end["windows"][1]["title"], "Message Box");
}

}  // namespace
