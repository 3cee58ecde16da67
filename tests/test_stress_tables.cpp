// Full tables: ten windows, fifty lines, a hundred queued commands, and what finds no room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "pc/machine.h"
#include "base/state.h"
#include "support/stress_run.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace stress;
using testing_support::HeadlessRun;
using testing_support::RunInProcess;

namespace {

std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; i++) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// Twelve new windows where nine fit, a box and an error box with the table full, and
// sixty lines where forty are left.
TEST(FullTables, WindowsAndLinesThatFindNoRoomAreDropped) {
    std::vector<std::string> lines = Numbered("CREATEWINDOW W", 1, 12);
    lines.push_back("SAY full house");
    lines.push_back("MSGBOX");
    lines.push_back("SHOWBAR");
    for (const std::string& l : Numbered("SAYIN 2 line ", 1, 60)) lines.push_back(l);
    RunInProcess(HeadlessRun{{{"start.app", Script(lines)}}, "", 8000});

    EXPECT_EQ(WindowsInUse(), kWindowSlots);
    EXPECT_EQ(WindowSlot(1)->title.Get(), "Information");
    for (int s = 2; s <= kWindowSlots; s++) EXPECT_EQ(WindowSlot(s)->title.Get(), "W" + std::to_string(s - 1));
    EXPECT_EQ(FindWindowByTitle("W10"), 0);
    EXPECT_EQ(FindWindowByTitle("W11"), 0);
    EXPECT_EQ(WindowsTitled("Message Box"), 0);
    EXPECT_EQ(WindowsTitled("RADU - Error!"), 0);
    // With no room for a box, the box's lines went to window 10, which was activated.
    EXPECT_EQ(LinesOf(10), (std::vector<std::string>{"full house", "An application has", "reported a critical",
                                                     "error!", "(generic error: 1)"}));
    EXPECT_EQ(desk.activeWindow, 10);
    EXPECT_EQ(WindowSlot(10)->layer, 1);
    // Five lines of "Information", five of window 10, and forty of the sixty.
    for (int i = 1; i <= kLineSlots; i++) EXPECT_GT(LineSlot(i)->owner, 0) << "line slot " << i;
    std::vector<std::string> forty = Numbered("line ", 1, 40);
    EXPECT_EQ(LinesOf(2), forty);
    EXPECT_EQ(WindowSlot(2)->nextLineY, 23 + 20 * 40) << "a dropped line does not move the next one";
    // Every slot has its taskbar button; the ones past the screen's edge fail to draw
    // their titles, which is what the trap counted, among the lines below the screen.
    for (int k = 1; k <= kTaskbarButtons; k++) EXPECT_EQ(desk.taskbarSlots[k], k);
    EXPECT_GT(desk.errorCount, 0);
    EXPECT_FALSE(pc::M().ended);
}

// The queue has a hundred places: of a script of 150 commands, the first hundred are
// queued and run, the rest are dropped without a word.
TEST(FullTables, AScriptOfMoreThanAHundredCommandsKeepsTheFirstHundred) {
    std::string script = Repeat("BEEP", 100) + Repeat("CREATEWINDOW Dropped", 50);
    RunInProcess(HeadlessRun{{{"start.app", script}}, "", 3000});
    EXPECT_EQ(pc::M().beeps, 100);
    EXPECT_EQ(FindWindowByTitle("Dropped"), 0);
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(desk.errorCount, 0);
}

// Two scripts of 60 each: the second READ finds 59 places taken by the first one's
// rest, so 41 of its commands fit; the shell reports nothing.
TEST(FullTables, AScriptReadWhileTheQueueIsNearlyFullFillsItsLastPlaces) {
    std::string first = "READ second.app\r\n" + Repeat("BEEP", 59);
    std::string second = Repeat("SAYIN 1 kept", 60);
    RunInProcess(HeadlessRun{{{"start.app", first}, {"second.app", second}}, "", 6000});
    EXPECT_EQ(pc::M().beeps, 59);
    // The 41 that fitted all find a line slot: "Information" has its five, 45 are free.
    EXPECT_EQ(static_cast<int>(LinesOf(1).size()), 5 + 41);
    EXPECT_EQ(desk.queueCount, 0);
}

// Lines given to a free slot number belong to nobody on the screen, and its offset for
// the next line only grows (nothing creates a window there to reset it): after 1638
// lines the offset no longer fits its 16-bit field. From then on each line is stored
// at the last offset and raises one error; the hundredth error brings its box, and
// nothing else changes.
TEST(FullTables, TheNextLineOffsetOfAFreeSlotStopsAtTheEndOfItsField) {
    std::string loop = Repeat("SAYIN 9 x", 40) + Script({"DEL 9", "READ loop.app"});
    RunInProcess(HeadlessRun{{{"start.app", "READ loop.app\r\n"}, {"loop.app", loop}}, "", 6000});
    EXPECT_EQ(WindowSlot(9)->layer, 0);
    EXPECT_EQ(WindowSlot(9)->nextLineY, 32760);
    EXPECT_GT(desk.errorCount, 0);
    for (int i = 1; i <= kLineSlots; i++) {
        if (LineSlot(i)->owner == 9) {
            EXPECT_EQ(LineSlot(i)->dy, 32760);
        }
    }
    EXPECT_EQ(WindowsInUse(), 2);
    EXPECT_EQ(WindowsTitled("Message Box"), 1);
    EXPECT_EQ(LinesReading("System is unstable."), 1);
    EXPECT_EQ(LinesOf(1).size(), 5u);
}

}  // namespace
