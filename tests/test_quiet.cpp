// How long the shell only polls: its next step of its own is never missed, and comes no sooner than promised.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/quiet.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "support/support.h"

using namespace testing_support;

namespace {

constexpr int kTicksWatched = 6;
constexpr int64_t kLateUs = static_cast<int64_t>(front::kTickLateSeconds * 1e6);

// What the hook sees of the shell running by itself: at every service call, the promise
// made there, and when the counter next advances, every promise since the last advance.
struct Watch {
    float counter = 0;
    int ticks = 0;
    int64_t earliestPromiseUs = -1;   // the soonest "quiet until" promised since the last advance
    int64_t latestPromiseUs = -1;
    int64_t earliestTickUs = -1;      // the latest "no advance before" said since the last advance
    int promises = 0;
    std::vector<std::string> faults;
};
Watch watch;

void WatchTurn() {
    const int64_t now = pc::M().timeUs;
    if (desk.secondsCounter != watch.counter) {
        watch.counter = desk.secondsCounter;
        // The advance comes by every promise, and no sooner than 2 x kLateUs before any.
        if (watch.earliestPromiseUs >= 0 && now > watch.earliestPromiseUs)
            watch.faults.push_back("advance at " + std::to_string(now) + " after the promise of " +
                                   std::to_string(watch.earliestPromiseUs));
        if (now < watch.earliestTickUs)
            watch.faults.push_back("advance at " + std::to_string(now) + " before its earliest, " +
                                   std::to_string(watch.earliestTickUs));
        if (watch.latestPromiseUs >= 0 && now < watch.latestPromiseUs - 2 * kLateUs)
            watch.faults.push_back("advance at " + std::to_string(now) + " long before the promise of " +
                                   std::to_string(watch.latestPromiseUs));
        watch.earliestPromiseUs = watch.latestPromiseUs = watch.earliestTickUs = -1;
        if (++watch.ticks > kTicksWatched) throw pc::MachineStopped{};
    }
    watch.earliestTickUs = std::max(watch.earliestTickUs, front::EarliestTickUs());
    int64_t quietUntil = front::ShellQuietUntilUs(false);
    if (quietUntil <= now) return;
    watch.promises++;
    watch.earliestPromiseUs = watch.earliestPromiseUs < 0 ? quietUntil : std::min(watch.earliestPromiseUs, quietUntil);
    watch.latestPromiseUs = std::max(watch.latestPromiseUs, quietUntil);
}

// An idle shell, from start-up on, at noon and across midnight.
TEST(ShellQuiet, PromisesEverySecondsAdvanceAndNeverOneTooSoon) {
    for (double clock : {front::kDefaultClockSeconds, 86400.0 - 2.5, 3599.995}) {
        SCOPED_TRACE(clock);
        TempDir dir;
        dir.Write("start.app", "");
        front::StartShell(clock);
        watch = Watch{};
        front::RunShell(WatchTurn);
        EXPECT_EQ(watch.faults, std::vector<std::string>{});
        EXPECT_GT(watch.promises, 1000) << "an idle shell promises quiet between its advances";
        EXPECT_GT(pc::M().timeUs, 5000000) << "the counter advanced about once a second";
    }
}

struct NowCase {
    const char* name;
    const char* due;     // a command waiting with this tag, or none
    bool key;
    bool atMainLoop;
    int64_t quietUs;     // how long the shell may sleep: 0 for not at all
};

constexpr int64_t kToAdvanceUs = 520000;   // the last advance half a second ago

// What the next pass will do at once: a waiting key or a due command; with nothing queued
// at the main loop, the advances bring nothing.
TEST(ShellQuiet, IsOverAtOnceWhileAKeyOrADueCommandWaits) {
    const NowCase cases[] = {
        {"nothing waits", nullptr, false, false, kToAdvanceUs},
        {"nothing queued at the main loop", nullptr, false, true, front::kLongestQuietUs},
        {"a key waits", nullptr, true, false, 0},
        {"a key waits at the main loop", nullptr, true, true, 0},
        {"a NOW command", "NOW", false, true, 0},
        {"a timed command due at the counter", " 7", false, true, 0},
        {"a timed command due later", " 9", false, false, kToAdvanceUs},
        {"a timed command due later, at the main loop", " 9", false, true, kToAdvanceUs},
    };
    for (const NowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForUnitTest();
        desk.secondsCounter = 7;
        pc::ElapseUs(3000000);
        desk.lastTick = static_cast<float>(pc::SecondsOfDay() - 0.5);   // the last advance half a second ago
        if (c.due) EnqueueCommand(c.due, "BEEP");
        if (c.key) pc::PushKey("x", 1);
        int64_t until = front::ShellQuietUntilUs(c.atMainLoop);
        EXPECT_NEAR(static_cast<double>(until - pc::M().timeUs), static_cast<double>(c.quietUs), 10000.0);
    }
    // Overdue: the shell is outside its main loop (a drag), where the counter does not advance.
    ResetForUnitTest();
    pc::ElapseUs(3000000);
    desk.lastTick = static_cast<float>(pc::SecondsOfDay() - 2);
    EXPECT_EQ(front::ShellQuietUntilUs(false), pc::M().timeUs);
    EXPECT_EQ(front::ShellQuietUntilUs(true), pc::M().timeUs);
    EXPECT_LE(front::EarliestTickUs(), pc::M().timeUs);
}

}  // namespace
