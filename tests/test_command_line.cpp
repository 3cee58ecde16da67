// A command line from outside: cleaned as a script item, queued due "NOW", refused or dropped with a reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/command_line.h"
#include "front/web/page_commands.h"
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
        {std::string(" \0 BEEP", 7), CommandLineResult::Queued, "BEEP"},   // a NUL among the blanks before it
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

// The window cleans each line once as it arrives, and queues it as it is: a line that
// holds a line break is no command there.
TEST(CleanCommandLine, GivesNothingForALineWithALineBreak) {
    EXPECT_EQ(front::CleanCommandLine("  SAY a, b  "), "SAY a, b");
    EXPECT_EQ(front::CleanCommandLine("SAY a\rb"), "");
    EXPECT_EQ(front::CleanCommandLine("SAY a\n"), "");
}

std::vector<std::pair<int, CommandLineResult>> answers;
void Note(int id, CommandLineResult result) { answers.emplace_back(id, result); }

// The page holds lines for the next service call and answers each under its own number,
// in the order they came, however often its ring of places has gone round.
TEST(PageCommands, AnswersEachHeldLineUnderItsNumberInOrder) {
    ResetForUnitTest();
    answers.clear();
    using R = CommandLineResult;
    for (int round = 0; round < 3; round++) {
        const int base = round * 100;
        for (int i = 0; i < front::kPageCommandCapacity - 1; i++) ASSERT_TRUE(front::HoldPageCommand(base + i, "  "));
        ASSERT_TRUE(front::HoldPageCommand(base + 99, "BEEP"));
        EXPECT_FALSE(front::HoldPageCommand(base + 98, "BEEP")) << "round " << round;
        answers.clear();
        if (round == 1) front::DropPageCommands(Note);
        else front::HandOverPageCommands(Note);
        ASSERT_EQ(answers.size(), static_cast<size_t>(front::kPageCommandCapacity));
        for (int i = 0; i < front::kPageCommandCapacity - 1; i++)
            EXPECT_EQ(answers[i], std::make_pair(base + i, round == 1 ? R::NotRunning : R::Empty));
        EXPECT_EQ(answers.back(), std::make_pair(base + 99, round == 1 ? R::NotRunning : R::Queued));
        // Holding one line less than the ring makes the next round start part way round it.
        front::HoldPageCommand(base + 50, "BEEP");
        answers.clear();
        front::HandOverPageCommands(Note);
        EXPECT_EQ(answers, (std::vector<std::pair<int, R>>{{base + 50, R::Queued}}));
    }
    EXPECT_EQ(desk.queueCount, 5);   // the BEEPs of the rounds that handed over, and every single line
}

}  // namespace
