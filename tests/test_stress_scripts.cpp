// Scripts that read themselves for minutes: nested minimising and failing reads within the nesting cap, and an error storm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "pc/machine.h"
#include "shell/trap.h"
#include "support/stress_run.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace stress;
using testing_support::TempDir;

namespace {

constexpr int64_t kTenMinutesMs = 10 * 60 * 1000;

// Every step of a minimise runs a pass, which runs the next MIN of the script, whose
// steps run passes in turn: the nesting grows to the cap and stays there for good.
// A one-character box keeps the falling silhouette small.
TEST(SelfReadingScripts, MinimisingForTenMinutesNestsToTheCapAndKeepsAnswering) {
    TempDir dir;
    dir.Write("start.app", Script({"DEL 1", "SAY x", "READ loop.app"}));
    dir.Write("loop.app", Script({"MIN 1", "READ loop.app"}));
    int deepest = RunWatched("300000 mouse 200 300 0\n"
                             "599000 mouse 123 234 0\n",
                             kTenMinutesMs);
    EXPECT_EQ(deepest, kMaxNestedPasses);
    EXPECT_FALSE(pc::M().ended);
    EXPECT_GE(pc::M().timeUs, kTenMinutesMs * 1000);
    EXPECT_EQ(NestedPassDepth(), 0) << "the stop unwound every pass";
    // The nested passes read the mouse all along.
    EXPECT_EQ(desk.mouseX, 123);
    EXPECT_EQ(desk.mouseY, 234);
    EXPECT_EQ(desk.errorCount, 0);
    EXPECT_LE(desk.queueCount, 2);
    ASSERT_EQ(WindowsTitled("Message Box"), 1);
    EXPECT_EQ(WindowSlot(1)->shown, 0);
    EXPECT_EQ(LinesOf(1), std::vector<std::string>{"x"});
}

std::string FailingReads(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; i++) lines.push_back("READ m" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".app");
    return Script(lines);
}

std::string NotFound(int i) { return "File not found: m" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".app"; }

// Twenty missing files in a row: each failed open's trap pass runs the next READ,
// down to the cap, where the pass is skipped. The messages are queued as the traps
// unwind, deepest first, which fixes the order of the boxes and lines.
TEST(NestedTraps, FailingReadsInARowNestToTheCapAndReportEachFileOnce) {
    TempDir dir;
    dir.Write("start.app", FailingReads(20));
    int deepest = RunWatched("", 8000);
    EXPECT_EQ(deepest, kMaxNestedPasses);
    EXPECT_EQ(desk.errorCount, 20) << "one error per missing file, nothing else fails";
    EXPECT_EQ(desk.fileErrorFlag, 1);
    EXPECT_EQ(desk.queueCount, 0);
    // The 17th READ ran at the cap; its message was queued first and got slot 2. The
    // 18th to 20th ran in the next pass, behind the other sixteen messages.
    EXPECT_EQ(WindowsInUse(), kWindowSlots);
    EXPECT_EQ(LinesOf(2), std::vector<std::string>{NotFound(17)});
    for (int slot = 3; slot <= 9; slot++) EXPECT_EQ(LinesOf(slot), std::vector<std::string>{NotFound(19 - slot)});
    // The table is full from the box for m09 on: the rest go into window 10 as lines.
    std::vector<std::string> tenth;
    for (int i = 9; i >= 1; i--) tenth.push_back(NotFound(i));
    for (int i = 20; i >= 18; i--) tenth.push_back(NotFound(i));
    EXPECT_EQ(LinesOf(10), tenth);
    EXPECT_EQ(desk.activeWindow, 10);
}

TEST(SelfReadingScripts, FailingReadsThatReadThemselvesRunOnWithinTheCap) {
    TempDir dir;
    std::string script = FailingReads(20) + "READ start.app\r\n";
    dir.Write("start.app", script);
    int deepest = RunWatched("20000 mouse 100 300 0\n", 30000);
    EXPECT_EQ(deepest, kMaxNestedPasses);
    EXPECT_FALSE(pc::M().ended);
    EXPECT_EQ(NestedPassDepth(), 0);
    EXPECT_GE(desk.errorCount, 100);
    EXPECT_LE(desk.queueCount, kQueueSize);
    EXPECT_EQ(desk.mouseX, 100);
    EXPECT_EQ(LinesOf(2), std::vector<std::string>{NotFound(17)}) << "the first round as without the loop";
    EXPECT_EQ(WindowsInUse(), kWindowSlots);
}

// The window is dragged until its left edge is at -80: from then on every repaint fails
// to draw its title, each failure's pass runs the next SAYIN, whose repaint fails again,
// down to the cap. The lines go to free slots that the loop clears again, so the line
// table never fills, and spread over seven of them, so that no slot's next line offset
// reaches the end of its 16-bit field within the run. A click on the window's close
// button ends the storm.
std::string StormLoop() {
    std::vector<std::string> lines;
    for (int round = 0; round < 3; round++)
        for (int slot = 3; slot <= 9; slot++) lines.push_back("SAYIN " + std::to_string(slot) + " storm");
    for (int slot = 3; slot <= 9; slot++) lines.push_back("DEL " + std::to_string(slot));
    lines.push_back("READ loop.app");
    return Script(lines);
}

TEST(ErrorStorm, AWindowPartlyOffScreenUnderARepaintingScript) {
    TempDir dir;
    dir.Write("start.app", Script({"DEL 1", "CREATEWINDOW Drag", "READ loop.app"}));
    dir.Write("loop.app", StormLoop());
    float errorsBeforeDrag = -1, errorsAfterClose = -1;
    int deepest = RunWatched("1000 mouse 100 10 1\n"
                             "1400 mouse 60 10 1\n"
                             "1500 mouse 20 10 1\n"
                             "1600 mouse 20 10 0\n"
                             "3000 mouse 230 10 1\n"
                             "3100 mouse 230 10 0\n",
                             5000, [&] {
                                 int64_t now = pc::M().timeUs / 1000;
                                 if (now < 1000) errorsBeforeDrag = desk.errorCount;
                                 if (now < 4000) errorsAfterClose = desk.errorCount;
                             });
    EXPECT_EQ(errorsBeforeDrag, 0) << "the window stood on the screen";
    EXPECT_GE(errorsAfterClose, 100);
    EXPECT_EQ(deepest, kMaxNestedPasses);
    // The hundredth error's message, exactly once: one box, one line, nothing queued.
    EXPECT_EQ(WindowsTitled("Message Box"), 1);
    EXPECT_EQ(LinesReading("System is unstable."), 1);
    EXPECT_EQ(QueuedCommands("SAY System is unstable."), 0);
    // The shell answered the click on the close button (at x 230: the window's right
    // edge is at 240) in the middle of the storm, and the storm is over.
    EXPECT_EQ(WindowSlot(1)->layer, 0);
    EXPECT_EQ(WindowSlot(1)->left, -80);
    EXPECT_EQ(desk.errorCount, errorsAfterClose) << "no error after the window was closed";
    EXPECT_FALSE(pc::M().ended);
    EXPECT_EQ(NestedPassDepth(), 0);
}

}  // namespace
