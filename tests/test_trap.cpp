// The error trap: its nested pass, the count, the hundredth error's warning, the flag and the nesting cap.
#include <gtest/gtest.h>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "shell/trap.h"
#include "support/support.h"

using testing_support::ResetForUnitTest;

namespace {

TEST(Trap, EachErrorRunsOnePassCountsAndFlags) {
    ResetForUnitTest();
    RaiseError();
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(desk.fileErrorFlag, 1);
    EXPECT_EQ(pc::M().timeUs, pc::kMouseReadUs) << "the nested pass read the mouse once";
    EXPECT_EQ(NestedPassDepth(), 0);
}

TEST(Trap, OnlyTheHundredthErrorQueuesTheWarning) {
    ResetForUnitTest();
    for (int i = 0; i < 99; i++) RaiseError();
    EXPECT_EQ(desk.queueCount, 0);
    RaiseError();
    ASSERT_EQ(desk.queueCount, 1);
    EXPECT_EQ(QueueSlot(1)->command.Get(), "SAY System is unstable.");
    EXPECT_EQ(QueueSlot(1)->due.Get(), "NOW");
    // The warning runs in a later pass of the main loop, not in the trap's own pass
    // (it was queued after that pass), so it is still waiting; no more are queued.
    desk.queueCount = 0;
    for (int i = 0; i < 50; i++) RaiseError();
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(desk.errorCount, 150);
}

// A front end turn that fails once at every new nesting depth: each failure's trap
// pass fails again one level deeper, the chain that could otherwise exhaust the stack.
int deepest = -1;
void FailAtEveryNewDepth() {
    int d = NestedPassDepth();
    if (d > deepest) {
        deepest = d;
        RaiseError();
    }
}

TEST(Trap, NestedFailuresStopAtTheCap) {
    ResetForUnitTest();
    deepest = -1;
    {
        const front::ScopedServiceHook hook(FailAtEveryNewDepth);
        RaiseError();
    }
    EXPECT_EQ(deepest, kMaxNestedPasses);
    // The first error and one at each level down to the cap, whose own pass was skipped.
    EXPECT_EQ(desk.errorCount, kMaxNestedPasses + 1);
    EXPECT_EQ(desk.fileErrorFlag, 1);
    EXPECT_EQ(NestedPassDepth(), 0);
}

TEST(Trap, PassDepthIsRestoredWhenTheMachineStopsInsideAPass) {
    ResetForUnitTest();
    {
        const front::ScopedServiceHook hook([] {
            if (NestedPassDepth() == 3) throw pc::MachineStopped{};
            if (NestedPassDepth() > 0 || pc::M().timeUs == 0) RaiseError();
        });
        EXPECT_THROW(RaiseError(), pc::MachineStopped);
    }
    EXPECT_EQ(NestedPassDepth(), 0);
}

}  // namespace
