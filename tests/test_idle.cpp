// The front ends' idle sleep: about one wake a second, and a replay that meets every machine time the shell would have met awake.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/idle.h"
#include "front/core/run.h"
#include "pc/machine.h"
#include "support/support.h"

using namespace testing_support;

namespace {

constexpr int kTicksWatched = 8;

// A host whose wall clock stands still while the machine runs ahead of it and jumps to
// the deadline when it sleeps, as a front end paced against a real clock sees it.
struct FakeHost {
    int64_t wallUs = 0;
    int sleeps = 0;
    bool sleeping = false;       // the host lets the idle piece sleep at all
    float counter = 0;
    int ticks = 0;
    std::vector<std::string> seen;   // what the shell did, at which machine time
    uint64_t screenVersion = 0;
    int beeps = 0;
};
FakeHost host;

const front::IdleHost kFakeIdleHost = {
    [] { return host.wallUs; },
    [] { return host.wallUs; },
    [](int64_t timeUs) { return timeUs; },
    [](int64_t untilUs) {
        host.sleeps++;
        host.wallUs = untilUs;
    },
};

void Note(const char* what) { host.seen.push_back(std::string(what) + " at " + std::to_string(pc::M().timeUs)); }

void FakeTurn() {
    const pc::Machine& m = pc::M();
    if (desk.secondsCounter != host.counter) {
        host.counter = desk.secondsCounter;
        Note("tick");
        if (++host.ticks > kTicksWatched) throw pc::MachineStopped{};
    }
    if (m.screenVersion != host.screenVersion) {
        host.screenVersion = m.screenVersion;
        Note("screen");
    }
    if (m.beeps != host.beeps) {
        host.beeps = m.beeps;
        Note("beep");
    }
    if (!host.sleeping || front::Replaying(m.timeUs)) return;
    host.wallUs = std::max(host.wallUs, m.timeUs);   // the pacing keeps the two level
    front::SleepIfIdle(m.timeUs, host.wallUs, front::IdleHold{});
}

FakeHost RunIdleShell(bool sleeping) {
    TempDir dir;
    dir.Write("start.app", "");
    front::StartShell(front::kDefaultClockSeconds);
    EnqueueCommand(" 3", "CREATEWINDOW Late");
    EnqueueCommand(" 6", "BEEP");
    host = FakeHost{};
    host.sleeping = sleeping;
    front::StartIdle(kFakeIdleHost);
    front::RunShell(FakeTurn);
    return host;
}

TEST(IdleSleep, WakesAboutOnceASecondAndTheReplayMeetsWhatTheShellDidAwake) {
    FakeHost awake = RunIdleShell(false);
    FakeHost slept = RunIdleShell(true);
    EXPECT_EQ(slept.seen, awake.seen);
    ASSERT_GT(awake.seen.size(), static_cast<size_t>(kTicksWatched + 2)) << "the timed commands ran";
    double seconds = static_cast<double>(pc::M().timeUs) / 1e6;
    EXPECT_GE(slept.sleeps, kTicksWatched - 2) << "it slept between the ticks";
    EXPECT_LE(slept.sleeps, 1.2 * seconds) << "over " << seconds << " s";
}

// Input waiting, or a host that must not sleep yet, keeps it awake; its own deadline ends a sleep sooner.
TEST(IdleSleep, TheHostHoldsItOffOrWakesItSooner) {
    ResetForUnitTest();
    pc::ElapseUs(3000000);
    desk.lastTick = static_cast<float>(pc::SecondsOfDay());   // the counter just advanced
    const int64_t t = pc::M().timeUs;
    host = FakeHost{};
    host.wallUs = t - 600000;
    front::StartIdle(kFakeIdleHost);
    host.wallUs = t - 100000;
    front::IdleHold busy;
    busy.busy = true;
    EXPECT_EQ(front::SleepIfIdle(t, host.wallUs, busy), front::IdleSleep::None);
    front::IdleHold active;
    active.active = true;
    EXPECT_EQ(front::SleepIfIdle(t, host.wallUs, active), front::IdleSleep::None);
    host.wallUs = t + 300000;
    EXPECT_EQ(front::SleepIfIdle(t, host.wallUs, front::IdleHold{}), front::IdleSleep::None)
        << "input 0.4 s ago is activity still";
    host.wallUs = t + 400000;
    front::IdleHold soon;
    soon.untilUs = host.wallUs + 2 * front::kShortestSleepUs;
    EXPECT_EQ(front::SleepIfIdle(t, host.wallUs, soon), front::IdleSleep::Replay);
    EXPECT_EQ(host.wallUs, soon.untilUs);
    EXPECT_EQ(host.sleeps, 1);
}

}  // namespace
