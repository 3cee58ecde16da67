// The timed command queue: the scan of due entries, adding and removing, and the seconds clock.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

// What is waiting, oldest first, as "due|command".
Lines Waiting() {
    Lines out;
    for (int p = 1; p <= desk.queueCount; p++) out.push_back(QueueSlot(p)->due.Get() + "|" + QueueSlot(p)->command.Get());
    return out;
}

// Each test command creates a window named after it; slots fill from 1 and nothing
// closes one, so the titles in slot order are the commands in the order they ran.
Lines Ran() {
    Lines out;
    for (int i = 1; i <= kWindowSlots; i++)
        if (WindowSlot(i)->layer > 0) out.push_back(WindowSlot(i)->title.Get());
    return out;
}

struct ScanCase {
    const char* name;
    float counter;
    std::vector<std::pair<const char*, const char*>> queued;   // due tag, window title
    Lines ran, left;
    float errors = 0;
};

TEST(RunDueCommands, ScanTable) {
    const ScanCase cases[] = {
        {"empty queue", 5, {}, {}, {}},
        {"two NOW: one per pass", 5, {{"NOW", "A"}, {"NOW", "B"}}, {"A"}, {"NOW|CREATEWINDOW B"}},
        {"timed, NOW, timed", 7, {{" 7", "A"}, {"NOW", "B"}, {" 7", "C"}}, {"A", "B"}, {" 7|CREATEWINDOW C"}},
        {"three timed due in one second", 7, {{" 7", "A"}, {" 8", "X"}, {" 7", "B"}, {" 7", "C"}}, {"A", "B", "C"},
         {" 8|CREATEWINDOW X"}},
        {"a due entry behind NOW waits", 3, {{"NOW", "A"}, {" 3", "B"}}, {"A"}, {" 3|CREATEWINDOW B"}},
        {"a tag above 32000 is never due", 32000, {{" 32001", "A"}, {" 32000", "B"}}, {"B"}, {" 32001|CREATEWINDOW A"}},
        {"only exact NOW is NOW; other tags read as numbers", 0,
         {{"now", "A"}, {" NOW", "B"}, {"NOW", "C"}, {"NOW", "D"}}, {"A", "B", "C"}, {"NOW|CREATEWINDOW D"}},
        {"a tag reads its leading number", 12, {{"12x", "A"}, {" 13", "B"}}, {"A"}, {" 13|CREATEWINDOW B"}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForUnitTest();
        desk.secondsCounter = c.counter;
        for (const auto& [due, title] : c.queued) EnqueueCommand(due, std::string("CREATEWINDOW ") + title);
        RunDueCommands();
        EXPECT_EQ(Ran(), c.ran);
        EXPECT_EQ(Waiting(), c.left);
    }
}

// A command that fails runs the trap's own pass, whose scan finds the queue without
// the failing entry: every entry runs once, and the outer scan goes on from where the
// nested one left the queue.
TEST(RunDueCommands, NestedScanNeverRunsAnEntryTwice) {
    ResetForUnitTest();
    desk.secondsCounter = 4;
    desk.lastTick = SecondsSinceMidnight();
    EnqueueCommand(" 4", "READ missing.app");
    EnqueueCommand(" 4", "CREATEWINDOW B");
    RunDueCommands();
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(Ran(), (Lines{"B", "Message Box"}));
    EXPECT_EQ(LineSlot(1)->text.Get(), "File not found: missing.app");
    EXPECT_EQ(Waiting(), Lines{});
}

// The script's commands are queued behind the scan's starting end: they wait.
TEST(RunDueCommands, WhatACommandQueuesWaitsForALaterPass) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("s.app", "CREATEWINDOW A\r\n");
    desk.secondsCounter = 7;
    EnqueueCommand(" 7", "READ s.app");
    RunDueCommands();
    EXPECT_EQ(Ran(), Lines{});
    EXPECT_EQ(Waiting(), Lines{"NOW|CREATEWINDOW A"});
}

TEST(RunDueCommands, PassesTheWholeFieldWithItsBlanks) {
    ResetForUnitTest();
    EnqueueCommand("NOW", "BEEP");
    EXPECT_EQ(QueueSlot(1)->command.Raw(), "BEEP" + std::string(251, ' '));
    RunDueCommands();
    EXPECT_EQ(pc::M().beeps, 1);
}

TEST(EnqueueCommand, CutsLongTextsAndDropsWhatFindsTheQueueFull) {
    ResetForUnitTest();
    std::string longText = "SAY " + std::string(300, 'x');
    EnqueueCommand("NOW", longText);
    EXPECT_EQ(QueueSlot(1)->command.Get(), longText.substr(0, 255));
    for (int i = 2; i <= kQueueSize + 1; i++) EnqueueCommand(NumberText(i), "C" + std::to_string(i));
    EXPECT_EQ(desk.queueCount, kQueueSize);
    EXPECT_EQ(QueueSlot(kQueueSize)->command.Get(), "C100");
    EXPECT_EQ(QueueSlot(kQueueSize)->due.Get(), " 100");
    EXPECT_EQ(QueueSlot(kQueueSize + 1), nullptr);
}

TEST(RemoveCommand, MovesLaterEntriesUpAndIgnoresPositionsNotWaiting) {
    ResetForUnitTest();
    for (const char* c : {"A", "B", "C"}) EnqueueCommand("NOW", c);
    for (double p : {0.0, -1.0, 4.0, 100.0, 1e9}) RemoveCommand(p);
    EXPECT_EQ(Waiting(), (Lines{"NOW|A", "NOW|B", "NOW|C"}));
    RemoveCommand(1);
    EXPECT_EQ(Waiting(), (Lines{"NOW|B", "NOW|C"}));
    EXPECT_NE(QueueSlot(3), nullptr) << "a place out of use is still a place of the table";
    RemoveCommand(2);
    EXPECT_EQ(Waiting(), Lines{"NOW|B"});
}

// The queue as a plain array whose removal moves every later entry up one place: the
// order the queue keeps, held here against its own structure.
struct ShiftingQueue {
    std::pair<std::string, std::string> entries[kQueueSize];   // due tag, command
    int count = 0;
    int beeps = 0;
    void Enqueue(const std::string& due, const std::string& command) {
        if (count == kQueueSize) return;
        entries[count++] = {due, command};
    }
    void Remove(double position) {
        int16_t p;
        if (!FitsInt16(position, p) || p < 1 || p > count) return;
        for (int i = p; i <= count - 1; i++) entries[i - 1] = entries[i];
        count--;
    }
    void RunDue(float counter) {
        int last = count, i = 1;
        while (i <= last && i <= count) {
            auto [due, command] = entries[i - 1];
            bool now = due == "NOW";
            if (now || ReadNumber(due) == counter) {
                Remove(i);
                beeps += command == "BEEP";
                if (now) return;
                last--;
                continue;
            }
            i++;
        }
    }
    // The first position whose entry differs from the queue's, or 0.
    int FirstDifference() const {
        for (int p = 1; p <= count; p++)
            if (QueueSlot(p)->due.View() != entries[p - 1].first || QueueSlot(p)->command.View() != entries[p - 1].second)
                return p;
        return 0;
    }
};

// Random sequences of adding (up to a full queue and past it), taking out at any
// position (also positions not waiting, and halves) and scans with NOW and timed
// entries: after every step the waiting entries are the plain array's, in its order.
TEST(CommandQueue, KeepsTheOrderOfAnArrayThatShiftsOnRemoval) {
    ResetForUnitTest();
    ShiftingQueue model;
    std::mt19937 random(29);
    const char* tags[] = {"NOW", "NOW", " 5", " 6", "x"};
    for (int step = 0; step < 20000; step++) {
        int op = static_cast<int>(random() % 100);
        int adding = (step / 1000) % 2 ? 35 : 65;   // the queue fills up and drains in turns
        std::string what;
        if (op < adding) {
            // BEEPs show which entries ran; the numbered lines are no command and tell entries apart.
            std::string due = tags[random() % 5], command = random() % 2 ? "BEEP" : "no command " + std::to_string(step);
            EnqueueCommand(due, command);
            model.Enqueue(due, command);
            what = "enqueue " + due + "|" + command;
        } else if (op < adding + 30) {
            double position = static_cast<double>(random() % 104) - 2 + (random() % 4 == 0 ? 0.5 : 0.0);
            RemoveCommand(position);
            model.Remove(position);
            what = "remove " + std::to_string(position);
        } else {
            desk.secondsCounter = static_cast<float>(5 + random() % 2);
            RunDueCommands();
            model.RunDue(desk.secondsCounter);
            what = "scan at " + std::to_string(desk.secondsCounter);
        }
        ASSERT_EQ(desk.queueCount, model.count) << "step " << step << ": " << what;
        ASSERT_EQ(model.FirstDifference(), 0) << "step " << step << ": " << what;
        ASSERT_EQ(pc::M().beeps, model.beeps) << "step " << step << ": " << what;
    }
}

struct TickCase {
    const char* name;
    double clock;          // seconds since midnight on the machine
    float lastTick, counter;
    float counterAfter;
};

TEST(TickSeconds, Table) {
    const TickCase cases[] = {
        {"first pass counts from 0 to 1", 43200, 0, 0, 1},
        {"exactly one second is not more than one", 100, 99, 5, 5},
        {"just over one second", 100.01, 99, 5, 6},
        {"a long gap still counts once", 500, 100, 5, 6},
        {"31999 to 32000", 500, 100, 31999, 32000},
        {"32000 wraps to 1, never 0", 500, 100, 32000, 1},
        {"started in the first second after midnight", 0.5, 0, 0, 0},
        {"across midnight, less than a second", 0.5, 86399.9f, 7, 7},
        {"across midnight, more than a second", 1.0, 86399.5f, 7, 8},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForUnitTest();
        pc::ResetMachine(c.clock);
        desk.lastTick = c.lastTick;
        desk.secondsCounter = c.counter;
        TickSeconds();
        EXPECT_EQ(desk.secondsCounter, c.counterAfter);
        EXPECT_EQ(desk.lastTick, c.counterAfter == c.counter ? c.lastTick : SecondsSinceMidnight());
        float once = desk.secondsCounter;
        TickSeconds();
        EXPECT_EQ(desk.secondsCounter, once) << "no time has passed since";
    }
}

// Across midnight the counter goes on at one count a second, as a run at noon does.
TEST(TickSeconds, KeepsCountingAcrossMidnight) {
    HeadlessRun run;
    run.untilMs = 6000;
    run.clockSeconds = 12 * 3600.0 + 0.5;
    RunInProcess(run);
    float atNoon = desk.secondsCounter;
    run.clockSeconds = 86399.5;
    RunInProcess(run);
    EXPECT_GE(atNoon, 5);
    EXPECT_EQ(desk.secondsCounter, atNoon);
    EXPECT_LT(desk.lastTick, 10) << "the last counted second lies after midnight";
}

}  // namespace
