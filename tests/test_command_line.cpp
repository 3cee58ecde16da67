// A command line from outside: cleaned as a script item, queued due "NOW", refused or dropped with a reason.
#include <gtest/gtest.h>

#include <string>

#include "base/state.h"
#include "commands/commands.h"
#include "front/common/command_line.h"
#include "support/support.h"

using namespace testing_support;
using front::CommandLineResult;
using front::QueueCommandLine;

namespace {

TEST(QueueCommandLine, CleansTheLineAsAnItemAndQueuesItNow) {
    struct Case {
        std::string line;
        CommandLineResult result;
        std::string queued;
    };
    const std::string x300(300, 'x');
    const Case cases[] = {
        {"SAY Hello", CommandLineResult::Queued, "SAY Hello"},
        {"   SAY a, b # c   ", CommandLineResult::Queued, "SAY a, b # c"},
        {std::string("SAY \0Hi", 7), CommandLineResult::Queued, "SAY Hi"},
        {"SAY " + x300, CommandLineResult::Queued, ("SAY " + x300).substr(0, 255)},
        {"  " + std::string(254, 'y') + "   z", CommandLineResult::Queued, std::string(254, 'y')},
        {"\tBEEP", CommandLineResult::Queued, "\tBEEP"},   // only blanks are removed, as from an item
        {"    ", CommandLineResult::Empty, ""},
        {"SAY a\nSHUTDOWN", CommandLineResult::LineBreak, ""},
        {"SAY a\r", CommandLineResult::LineBreak, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ResetForUnitTest();
        EXPECT_EQ(QueueCommandLine(c.line), c.result);
        if (c.queued.empty()) {
            EXPECT_EQ(desk.queueCount, 0);
            continue;
        }
        ASSERT_EQ(desk.queueCount, 1);
        EXPECT_EQ(QueueSlot(1)->due.Get(), "NOW");
        EXPECT_EQ(QueueSlot(1)->command.Get(), c.queued);
    }
}

TEST(QueueCommandLine, IsDroppedWhenTheQueueIsFull) {
    ResetForUnitTest();
    for (int i = 1; i < kQueueSize; i++) EnqueueCommand(" 9", "BEEP");
    EXPECT_EQ(QueueCommandLine("SAY last"), CommandLineResult::Queued);
    EXPECT_EQ(QueueCommandLine("SAY dropped"), CommandLineResult::QueueFull);
    EXPECT_EQ(desk.queueCount, kQueueSize);
    EXPECT_EQ(QueueSlot(kQueueSize)->command.Get(), "SAY last");
    EXPECT_STREQ(front::CommandLineReason(CommandLineResult::QueueFull), "the command queue is full");
}

}  // namespace
