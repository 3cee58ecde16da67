// The shell's tree for embedders: stacking order, and points whose click does what the element says.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "front/core/shell_event_json.h"
#include "pc/machine.h"
#include "support/support.h"
#include "windows/windows.h"

namespace {

using json = nlohmann::json;
using testing_support::PlaceWindow;

// One pass's click, the button up again for every later reading.
void Click(const json& point, double buttons = 1) {
    ASSERT_FALSE(point["x"].is_null()) << "no point to press";
    const double x = point["x"], y = point["y"];
    pc::SetMouseHardware(static_cast<int>(x), static_cast<int>(y), 0);
    desk.mouseX = x;
    desk.mouseY = y;
    desk.mouseButtons = buttons;
    HandleClick();
}

json Tree() { return json::parse(front::ShellTreeJson()); }

const json& WindowOf(const json& tree, int slot) {
    for (const json& w : tree["windows"])
        if (w["slot"] == slot) return w;
    static const json none;
    ADD_FAILURE() << "no window in slot " << slot;
    return none;
}

// Notes in slot 2 lies under the title bar of Information in slot 1, which the click
// dispatcher tries first: the middle of each of Notes' buttons would press Information's.
void PlaceOverlapping() {
    testing_support::ResetForUnitTest();
    PlaceWindow(1, 1, 1, 320, 150, 2, "Information");
    PlaceWindow(2, 0, 0, 320, 200, 1, "Notes");
    desk.activeWindow = 2;
}

}  // namespace

TEST(Tree, WindowsComeInStackingOrderWithTheirLinesAndState) {
    PlaceOverlapping();
    PlaceWindow(3, 50, 50, 100, 80, 3, "Hidden", 0);
    testing_support::PlaceLine(1, 2, 23, "first");
    testing_support::PlaceLine(2, 3, 23, "kept");
    testing_support::PlaceLine(3, 2, 43, "second");
    json tree = Tree();
    std::vector<std::string> titles;
    for (const json& w : tree["windows"]) titles.push_back(w["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"Notes", "Information", "Hidden"}));
    EXPECT_EQ(WindowOf(tree, 2)["lines"], json::parse(R"(["first","second"])"));
    EXPECT_EQ(WindowOf(tree, 2)["active"], true);
    EXPECT_EQ(WindowOf(tree, 3)["minimised"], true);
    EXPECT_EQ(WindowOf(tree, 3)["lines"], json::parse(R"(["kept"])"));
    EXPECT_EQ(tree["taskbar"]["buttons"].size(), 3u);
}

// Each title-bar point presses its own window's button, though the window lies under another.
TEST(Tree, EachButtonsPointActsOnItsOwnWindow) {
    PlaceOverlapping();
    Click(WindowOf(Tree(), 2)["buttons"]["minimise"]);
    ASSERT_EQ(desk.queueCount, 1);
    EXPECT_EQ(QueueSlot(1)->command.Get(), "MIN  2");

    PlaceOverlapping();
    Click(WindowOf(Tree(), 2)["buttons"]["maximise"]);
    EXPECT_TRUE(IsMaximised(*WindowSlot(2)));
    EXPECT_FALSE(IsMaximised(*WindowSlot(1)));

    PlaceOverlapping();
    Click(WindowOf(Tree(), 2)["buttons"]["close"]);
    EXPECT_EQ(WindowSlot(2)->layer, 0);
    EXPECT_GT(WindowSlot(1)->layer, 0);

    PlaceOverlapping();
    Click(WindowOf(Tree(), 1)["buttons"]["close"]);
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_GT(WindowSlot(2)->layer, 0);
}

// A button every pixel of which lies under an earlier slot's title bar has no point, and
// neither has one off the screen.
TEST(Tree, ACoveredOrOffScreenButtonHasNoPoint) {
    testing_support::ResetForUnitTest();
    PlaceWindow(1, 0, 0, 320, 200, 2, "Cover");
    PlaceWindow(2, 0, 0, 320, 200, 1, "Under");
    PlaceWindow(3, 500, 10, 300, 100, 3, "Right");
    json tree = Tree();
    for (const char* button : {"close", "minimise", "maximise"}) {
        EXPECT_TRUE(WindowOf(tree, 2)["buttons"][button]["x"].is_null()) << button;
        EXPECT_FALSE(WindowOf(tree, 1)["buttons"][button]["x"].is_null()) << button;
    }
    EXPECT_TRUE(WindowOf(tree, 3)["buttons"]["close"]["x"].is_null());
}

// The menu opens where a right click meets no title bar, its items and its empty row act
// as clicks on them do, and a taskbar button's point brings its window back.
TEST(Tree, TheMenuAndTaskbarPointsDoWhatTheySay) {
    PlaceOverlapping();
    desk.mouseX = 100;   // on Information's title bar: a right click there would press it
    desk.mouseY = 10;
    json open = Tree()["menu"]["openPoint"];
    Click(open, 2);
    ASSERT_EQ(desk.menuOpen, 1);
    EXPECT_EQ(desk.menuX, open["x"].get<double>());
    EXPECT_EQ(WindowSlot(1)->layer, 2) << "no window was touched";
    Click(Tree()["menu"]["closePoint"]);
    EXPECT_EQ(desk.menuOpen, 0);

    Click(Tree()["menu"]["openPoint"], 2);
    ASSERT_EQ(desk.menuOpen, 1);
    json items = Tree()["menu"]["items"];
    ASSERT_EQ(items[2]["item"], "Show Bar");
    Click(items[2]["point"]);
    EXPECT_EQ(desk.taskbarState, 2);

    WindowSlot(2)->shown = 0;
    desk.activeWindow = 0;
    const json tree = Tree();
    for (const json& b : tree["taskbar"]["buttons"])
        if (b["slot"] == 2) Click(b["point"]);
    EXPECT_EQ(WindowSlot(2)->shown, 1);
    EXPECT_EQ(desk.activeWindow, 2);
}
