// Window painting on the screen's pixels, stacking order, activation and the start-up window.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/state.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"
#include "windows/windows.h"

using testing_support::Pixel;
using testing_support::ResetForUnitTest;

namespace {

class WindowPaint : public ::testing::Test {
protected:
    void SetUp() override { ResetForUnitTest(); }

    static void PlaceWindow(int slot, int left, int top, int width, int height, int layer, const char* title,
                            int shown = 1) {
        testing_support::PlaceWindow(slot, left, top, width, height, layer, title, shown);
    }
    static void PlaceLine(int lineSlot, int owner, int dy, const char* text, int colour = 6) {
        testing_support::PlaceLine(lineSlot, owner, dy, text, colour);
    }
    static std::set<int> ColoursIn(int x1, int y1, int x2, int y2) {
        std::set<int> seen;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++) seen.insert(Pixel(x, y));
        return seen;
    }
};

// A window at L 100, T 50, width 200, height 120: R 300, B 170. The title bar follows
// the layer; the title (brown, by exclusive-or) shows white on light blue and blue on
// light grey; a brown line shows light blue on the body and light grey on the desktop.
TEST_F(WindowPaint, WindowLooksTheSameAtEveryPixelTheLayoutNames) {
    struct Case { int layer, bar, title; };
    const Case cases[] = {{1, 9, 15}, {2, 7, 1}, {10, 7, 1}};
    for (const Case& c : cases) {
        ResetForUnitTest();
        ClearDesktop();
        PlaceWindow(1, 100, 50, 200, 120, c.layer, "Title");
        PlaceLine(1, 1, 23, "Body line");
        PlaceLine(2, 1, 140, "Below");   // past the bottom edge, on the desktop
        PlaceLine(3, 2, 60, "Not mine");
        PlaceLine(kLineSlots, 1, 43, "Last slot");   // the table's last slot is painted too
        PaintWindow(1);
        SCOPED_TRACE("layer " + std::to_string(c.layer));
        struct Point { int x, y, colour; const char* what; };
        const Point points[] = {
            {150, 100, 15, "body"},        {100, 100, 15, "left column stays white"},
            {150, 50, 15, "top row stays white"},
            {101, 100, 7, "frame left"},   {299, 100, 7, "frame right"},  {150, 169, 7, "frame bottom"},
            {150, 170, 0, "bottom edge"},  {100, 170, 0, "bottom edge, left end"},
            {300, 100, 0, "right edge"},   {300, 50, 0, "right edge, top end"},
            {99, 100, 1, "desktop left"},  {150, 171, 1, "desktop below"}, {301, 100, 1, "desktop right"},
            {200, 51, c.bar, "title bar top"}, {200, 70, c.bar, "title bar bottom"},
            {298, 60, c.bar, "title bar right end"}, {101, 60, c.bar, "title bar left end"},
            {299, 60, 7, "frame beside the bar"},  {200, 71, 15, "body under the bar"},
            {295, 60, 8, "close circle right"},    {285, 60, 8, "close circle left"},
            {290, 55, 8, "close circle top"},      {290, 65, 8, "close circle bottom"},
            {290, 60, c.bar, "close circle open inside"},
            {266, 66, 8, "minimise bar"},          {275, 67, 8, "minimise bar"},
            {265, 66, c.bar, "left of minimise"},  {276, 67, c.bar, "right of minimise"},
            {270, 65, c.bar, "above minimise"},    {270, 68, c.bar, "below minimise"},
            {250, 55, 8, "maximise corner"},       {260, 65, 8, "maximise corner"},
            {255, 56, 8, "maximise double top"},   {255, 57, c.bar, "maximise inside"},
            {255, 65, 8, "maximise bottom"},       {249, 60, c.bar, "left of maximise"},
        };
        for (const Point& p : points) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what << " " << p.x << "," << p.y;
        // Text cells are 8 x 16 at (L + 3, T + 3) for the title and (L + 3, T + dy) for lines.
        EXPECT_EQ(ColoursIn(103, 53, 103 + 5 * 8 - 1, 68), (std::set<int>{c.bar, c.title})) << "title";
        EXPECT_EQ(ColoursIn(103, 73, 103 + 9 * 8 - 1, 88), (std::set<int>{15, 9})) << "line on the body";
        EXPECT_EQ(ColoursIn(103, 93, 103 + 9 * 8 - 1, 108), (std::set<int>{15, 9})) << "line in the last slot";
        EXPECT_EQ(ColoursIn(103, 190, 103 + 5 * 8 - 1, 205), (std::set<int>{1, 7})) << "line below the window";
        EXPECT_EQ(ColoursIn(103, 113, 200, 128), (std::set<int>{15})) << "another window's line";
    }
}

// Painting runs from layer 10 to 1 and in slot order within a layer. Two windows at
// the same corner, slot 1 twice as wide: slot 2's black right edge at x 100 shows
// only when slot 2 is painted after slot 1.
TEST_F(WindowPaint, StackingOrderDecidesWhichWindowIsOnTop) {
    struct Case { int layer1, shown1, layer2, shown2, atEdge, beyond; const char* what; };
    const Case cases[] = {
        {2, 1, 2, 1, 0, 15, "same layer: the higher slot on top"},
        {3, 1, 2, 1, 0, 15, "slot 2 in front"},
        {2, 1, 3, 1, 15, 15, "slot 1 in front"},
        {11, 1, 2, 1, 0, 1, "slot 1 beyond layer 10 is not painted"},
        {2, 0, 3, 1, 0, 1, "slot 1 minimised"},
        {0, 1, 2, 1, 0, 1, "slot 1 free"},
        {1, 1, 2, 0, 15, 15, "slot 2 minimised"},
    };
    for (const Case& c : cases) {
        ResetForUnitTest();
        ClearDesktop();
        PlaceWindow(1, 0, 100, 200, 100, c.layer1, "One", c.shown1);
        PlaceWindow(2, 0, 100, 100, 100, c.layer2, "Two", c.shown2);
        PaintAllWindows();
        EXPECT_EQ(Pixel(100, 150), c.atEdge) << c.what;
        EXPECT_EQ(Pixel(150, 150), c.beyond) << c.what;
    }
}

// Three windows side by side; each case sets layers, shown flags and the active window,
// activates one slot and compares the layers, the title bars and whether anything was
// painted. A marker on the desktop tells a full redraw from painting over the picture.
TEST_F(WindowPaint, ActivationRestacksAndRepaintsOnlyWhenTheOrderChanges) {
    struct Case {
        const char* what;
        int layers[3], shown[3];
        float activeBefore;
        double activate;
        int layersAfter[3], shownAfter[3];
        float activeAfter;
        bool painted, cleared;
        int bars[3];   // title bar colour after, or 0 when not checked
    };
    const Case cases[] = {
        {"already active", {1, 2, 3}, {1, 1, 1}, 1, 1, {1, 2, 3}, {1, 1, 1}, 1, false, false, {}},
        {"on layer 1, not active", {1, 2, 3}, {1, 1, 1}, 0, 1, {1, 2, 3}, {1, 1, 1}, 1, false, false, {}},
        {"the one on layer 2", {1, 2, 3}, {1, 1, 1}, 1, 2, {2, 1, 4}, {1, 1, 1}, 2, true, true, {7, 9, 7}},
        {"the back one", {1, 2, 3}, {1, 1, 1}, 1, 3, {2, 3, 1}, {1, 1, 1}, 3, true, true, {7, 7, 9}},
        {"a minimised one comes back", {1, 2, 3}, {1, 1, 0}, 1, 3, {2, 3, 1}, {1, 1, 1}, 3, true, true, {7, 7, 9}},
        {"gaps are kept, free slots stay free", {5, 0, 9}, {1, 1, 1}, 0, 3, {6, 0, 1}, {1, 1, 1}, 3, true, true,
         {7, 1, 9}},
        // Minimised while on top but not active: still on layer 1, and it must come back.
        {"a minimised one on layer 1", {1, 2, 3}, {0, 1, 1}, 0, 1, {1, 2, 3}, {1, 1, 1}, 1, true, true, {9, 7, 7}},
        {"no window", {1, 2, 3}, {1, 1, 1}, 1, 0, {2, 3, 4}, {1, 1, 1}, 0, true, false, {7, 7, 7}},
        {"no window, none active", {1, 2, 3}, {1, 1, 1}, 0, 0, {1, 2, 3}, {1, 1, 1}, 0, false, false, {}},
        {"slot 11", {1, 2, 3}, {1, 1, 1}, 1, 11, {1, 2, 3}, {1, 1, 1}, 1, false, false, {}},
        {"slot -1", {1, 2, 3}, {1, 1, 1}, 1, -1, {1, 2, 3}, {1, 1, 1}, 1, false, false, {}},
        {"slot 0.4", {1, 2, 3}, {1, 1, 1}, 1, 0.4, {1, 2, 3}, {1, 1, 1}, 1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetForUnitTest();
        for (int i = 0; i < 3; i++) PlaceWindow(i + 1, 10 + 210 * i, 100, 200, 100, c.layers[i], "W", c.shown[i]);
        desk.activeWindow = c.activeBefore;
        RedrawDesktop();
        FillBox(5, 400, 5, 400, 4);   // marker on the desktop
        uint64_t version = pc::M().screenVersion;
        ActivateWindow(c.activate);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(WindowSlot(i + 1)->layer, c.layersAfter[i]) << "slot " << i + 1;
            EXPECT_EQ(WindowSlot(i + 1)->shown, c.shownAfter[i]) << "slot " << i + 1;
            if (c.bars[i]) {
                EXPECT_EQ(Pixel(10 + 210 * i + 100, 110), c.bars[i]) << "bar of slot " << i + 1;
            }
        }
        EXPECT_EQ(desk.activeWindow, c.activeAfter);
        EXPECT_EQ(pc::M().screenVersion != version, c.painted);
        EXPECT_EQ(Pixel(5, 400), c.cleared ? 1 : 4);
        EXPECT_EQ(desk.errorCount, 0);
    }
}

// Activating two windows in turn pushes a third one back a layer each time; past layer
// 10 it is no longer painted, though it stays in the table.
TEST_F(WindowPaint, WindowPushedPastLayerTenVanishes) {
    PlaceWindow(1, 10, 10, 100, 80, 1, "A");
    PlaceWindow(2, 200, 10, 100, 80, 2, "B");
    PlaceWindow(3, 400, 10, 100, 80, 3, "C");
    for (int n = 1; n <= 9; n++) {
        ActivateWindow(n % 2 ? 2 : 1);
        int layer = WindowSlot(3)->layer;
        EXPECT_EQ(layer, 3 + n);
        EXPECT_EQ(Pixel(450, 50), layer <= 10 ? 15 : 1) << "layer " << layer;
    }
    EXPECT_EQ(HighestUsedSlot(), 3);
}

// A layer already at the top of its 16-bit field cannot be pushed back: that store is
// an error for the trap, the layer stays, and the activation goes on.
TEST_F(WindowPaint, LayerThatWouldOverflowStaysAndIsCountedAsAnError) {
    PlaceWindow(1, 10, 10, 100, 80, 32767, "Far back");
    PlaceWindow(2, 200, 10, 100, 80, 5, "B");
    PlaceWindow(3, 400, 10, 100, 80, 32766, "Nearly");
    ActivateWindow(2);
    EXPECT_EQ(WindowSlot(1)->layer, 32767);
    EXPECT_EQ(WindowSlot(2)->layer, 1);
    EXPECT_EQ(WindowSlot(3)->layer, 32767);
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(Pixel(250, 50), 15) << "the activated window is painted";
}

// ActivateWindow(0) ends waiting for the buttons to come up; other activations do not.
// The hardware releases the button after 5 ms, each mouse reading taking 1 ms.
int64_t releaseAtUs = 0;
void ReleaseButtonsLater() {
    if (pc::M().timeUs >= releaseAtUs) pc::SetMouseHardware(pc::M().hwMouseX, pc::M().hwMouseY, 0);
}

TEST_F(WindowPaint, NoWindowWaitsUntilTheButtonsAreReleased) {
    struct Case { double activate; bool waits; };
    const Case cases[] = {{0, true}, {2, false}};
    for (const Case& c : cases) {
        ResetForUnitTest();
        PlaceWindow(1, 10, 10, 100, 80, 1, "A");
        PlaceWindow(2, 200, 10, 100, 80, 2, "B");
        desk.activeWindow = 1;
        pc::SetMouseHardware(pc::M().hwMouseX, pc::M().hwMouseY, 1);
        desk.mouseButtons = 1;
        releaseAtUs = 5 * pc::kMouseReadUs;
        {
            const front::ScopedServiceHook hook(ReleaseButtonsLater);
            ActivateWindow(c.activate);
        }
        if (c.waits) {
            EXPECT_GE(pc::M().timeUs, releaseAtUs);
        } else {
            EXPECT_EQ(pc::M().timeUs, 0);
        }
        EXPECT_EQ(desk.mouseButtons, c.activate == 0 ? 0 : 1) << c.activate;
    }
}

TEST_F(WindowPaint, RedrawDesktopClearsPaintsAndClosesTheMenu) {
    PlaceWindow(1, 10, 10, 100, 80, 1, "A");
    FillBox(300, 300, 310, 310, 4);
    desk.menuOpen = 1;
    pc::M().pointerCounter = 0;
    RedrawDesktop();
    EXPECT_EQ(Pixel(305, 305), 1);
    EXPECT_EQ(Pixel(639, 479), 1);
    EXPECT_EQ(Pixel(50, 50), 15);
    EXPECT_EQ(desk.menuOpen, 0);
    EXPECT_EQ(pc::M().pointerCounter, 0) << "hidden while painting, shown again";
}

TEST_F(WindowPaint, OutlinesOfTheOtherShownWindows) {
    PlaceWindow(1, 10, 10, 100, 80, 1, "A");
    PlaceWindow(2, 200, 10, 100, 80, 12, "B");        // beyond layer 10 still outlined
    PlaceWindow(3, 400, 10, 100, 80, 2, "C", 0);      // minimised: no outline
    PlaceWindow(4, 10, 200, 100, 80, 0, "Free");
    RepaintOtherWindows(1);
    EXPECT_EQ(Pixel(10, 10), 0);
    EXPECT_EQ(Pixel(200, 10), 2);
    EXPECT_EQ(Pixel(300, 90), 2);
    EXPECT_EQ(Pixel(250, 50), 0) << "nothing filled";
    EXPECT_EQ(Pixel(400, 10), 0);
    EXPECT_EQ(Pixel(10, 200), 0);
    RepaintOtherWindows(0);
    EXPECT_EQ(Pixel(10, 10), 2);
    EXPECT_EQ(Pixel(110, 90), 2);
}

// The start-up picture, as the executable writes it, is the "Information" window exactly
// as painting the tables gives it, over the blue desktop: nothing of the opening square
// is left. The start script is present and empty, so nothing else comes on the screen.
TEST_F(WindowPaint, StartUpShowsTheInformationWindow) {
    testing_support::TempDir dir;
    dir.Write("start.app", "");
    auto r = testing_support::RunExe({"--headless", "--until", "1000", "--screenshot", "s.png", "--dump", "d.json"},
                                     dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    testing_support::Picture pic = testing_support::ReadPng(dir.File("s.png"));
    ASSERT_EQ(pic.width, 640);
    nlohmann::json dump = nlohmann::json::parse(testing_support::ReadFile(dir.File("d.json")));
    const auto& w = dump["windows"][0];
    EXPECT_EQ(w["left"], 1);
    EXPECT_EQ(w["top"], 1);
    EXPECT_EQ(w["height"], 150);
    EXPECT_EQ(w["width"], 320);
    EXPECT_EQ(w["layer"], 1);
    EXPECT_EQ(w["shown"], 1);
    EXPECT_EQ(w["title"], "Information");
    EXPECT_EQ(w["nextLineY"], 123);
    EXPECT_EQ(dump["state"]["activeWindow"], 0);
    for (int i = 1; i < kWindowSlots; i++) EXPECT_EQ(dump["windows"][i]["layer"], 0);
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(dump["lines"][k]["owner"], 1);
        EXPECT_EQ(dump["lines"][k]["dy"], 23 + 20 * k);
    }

    EXPECT_EQ(pic.At(200, 10), 9) << "title bar light blue";
    for (int k = 0; k < 5; k++) {
        int top = 1 + 23 + 20 * k;
        int lightBlue = 0;
        for (int y = top; y < top + 16; y++)
            for (int x = 4; x < 320; x++) lightBlue += pic.At(x, y) == 9;
        EXPECT_GT(lightBlue, 20) << "line " << k + 1;
    }

    ResetForUnitTest();
    CreateWindow(1, 1, 320, 150, 1, "Information");
    for (int k = 0; k < 5; k++) AddTextLine(6, dump["lines"][k]["text"].get<std::string>(), 1);
    ClearDesktop();
    PaintAllWindows();
    int differ = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) differ += pic.At(x, y) != Pixel(x, y);
    EXPECT_EQ(differ, 0);
}

}  // namespace
