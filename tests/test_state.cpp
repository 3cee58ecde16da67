// The shell's one state: a reset restores every byte, a save state's image comes back whole, a bad one is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/state.h"
#include "base/state_image.h"
#include "commands/commands.h"
#include "front/host/snapshot.h"
#include "shell/shell.h"
#include "support/support.h"
#include "windows/windows.h"

using testing_support::HeadlessRun;
using testing_support::PlaceLine;
using testing_support::PlaceWindow;
using testing_support::ResetForUnitTest;
using testing_support::RunInProcess;

namespace {

// A shell with something in every part: windows and their lines, queued commands, counts.
void FillEveryPart() {
    ResetForUnitTest();
    PlaceWindow(3, 10, 20, 200, 100, 1, "Kept");
    PlaceLine(7, 3, 23, "a line");
    EnqueueCommand("NOW", "SAY one");
    EnqueueCommand(" 40", "SAY two");
    EnqueueCommand("NOW", "SAY three");
    RemoveCommand(2);   // moves the ring's head and order, not just the count
    desk.errorCount = 7;
    desk.taskbarSlots[4] = 3;
    desk.menuOpen = 1;
}

bool IsAsLoaded() {
    auto fresh = std::make_unique<Shell>();   // value-initialised: its padding is zero too
    return std::memcmp(&shell, fresh.get(), sizeof(Shell)) == 0;
}

TEST(ShellState, ResetRestoresEveryByte) {
    FillEveryPart();
    ResetShell();
    EXPECT_TRUE(IsAsLoaded());
    // Bytes no procedure would write (padding, places the ring has never used) too.
    std::memset(static_cast<void*>(&shell), 0xA5, sizeof shell);
    ResetShell();
    EXPECT_TRUE(IsAsLoaded());
    // And a reset after a whole run of the shell, which had started its own windows.
    RunInProcess(HeadlessRun{{{"start.app", "SAY hello\r\nSHOWBAR\r\n"}}, "", 1500});
    EXPECT_FALSE(IsAsLoaded());
    ResetShell();
    EXPECT_TRUE(IsAsLoaded());
}

TEST(ShellState, AnImageComesBackWhole) {
    FillEveryPart();
    const std::string before = front::StateDump().dump();
    ASSERT_NE(before.find("Kept"), std::string::npos);
    static unsigned char image[kShellImageBytes];
    CopyShellImage(image);
    ResetShell();
    shell.nestedPasses = 2;   // as if restored from inside two nested passes
    std::string why;
    ASSERT_TRUE(RestoreShellImage(image, sizeof image, &why)) << why;
    EXPECT_EQ(front::StateDump().dump(), before);
    EXPECT_EQ(shell.nestedPasses, 2) << "the nesting counts the live call stack";
    // The restored queue goes on as the saved one would have: oldest first.
    ASSERT_EQ(desk.queueCount, 2);
    EXPECT_EQ(QueueSlot(1)->command.Get(), "SAY one");
    EXPECT_EQ(QueueSlot(2)->command.Get(), "SAY three");
    shell.nestedPasses = 0;
}

TEST(ShellState, ABadImageIsRefusedAndChangesNothing) {
    FillEveryPart();
    static unsigned char image[kShellImageBytes];
    CopyShellImage(image);
    struct Case {
        const char* name;
        void (*spoil)(Shell&);
        size_t size;
    };
    const Case cases[] = {
        {"short", [](Shell&) {}, kShellImageBytes - 1},
        {"long", [](Shell&) {}, kShellImageBytes + 1},
        {"head past the ring", [](Shell& s) { s.commandQueue.head = kQueueSize; }, kShellImageBytes},
        {"head below it", [](Shell& s) { s.commandQueue.head = -1; }, kShellImageBytes},
        {"place out of range", [](Shell& s) { s.commandQueue.order[5] = kQueueSize; }, kShellImageBytes},
        {"place twice", [](Shell& s) { s.commandQueue.order[5] = s.commandQueue.order[6]; }, kShellImageBytes},
    };
    ResetForUnitTest();
    PlaceWindow(1, 0, 0, 50, 50, 1, "Current");
    const std::string current = front::StateDump().dump();
    static Shell spoilt;
    static unsigned char bytes[kShellImageBytes + 1];
    for (const Case& c : cases) {
        std::memcpy(&spoilt, image, kShellImageBytes);
        c.spoil(spoilt);
        std::memcpy(bytes, &spoilt, kShellImageBytes);
        std::string why;
        EXPECT_FALSE(RestoreShellImage(bytes, c.size, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(front::StateDump().dump(), current) << c.name;
    }
}

}  // namespace
