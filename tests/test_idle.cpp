// The front ends' idle sleep: about one wake a second, and a replay that meets every machine time the shell would have met awake.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/idle.h"
#include "front/core/quiet.h"
#include "front/core/run.h"
#include "front/core/state_file.h"
#include "front/core/state_keeper.h"
#include "front/core/state_shell.h"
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
    int64_t latestShownUs = 0;       // the most the wall clock stood past the machine as a change was shown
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

void NoteShown(const char* what) {
    Note(what);
    host.latestShownUs = std::max(host.latestShownUs, host.wallUs - pc::M().timeUs);
}

void FakeTurn() {
    const pc::Machine& m = pc::M();
    if (desk.secondsCounter != host.counter) {
        host.counter = desk.secondsCounter;
        Note("tick");
        if (++host.ticks > kTicksWatched) throw pc::MachineStopped{};
    }
    if (m.screenVersion != host.screenVersion) {
        host.screenVersion = m.screenVersion;
        NoteShown("screen");
    }
    if (m.beeps != host.beeps) {
        host.beeps = m.beeps;
        NoteShown("beep");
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
    // A sleep while a command waits ends just after the advance that brings it due.
    EXPECT_LE(slept.latestShownUs, static_cast<int64_t>(2.5 * front::kTickLateSeconds * 1e6));
    EXPECT_GE(slept.latestShownUs, 0);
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

// Replays that skip the passes changing nothing, against the run that never slept: at the
// turn each replay ended at (the same checkpoint, as many turns after it), the shell, the machine (its screen too), the
// turns since the checkpoint and a state saved there are the same. The host wakes each
// sleep after the next of kWakeAfterUs, or at the shell's own next step (0: just after the
// counter's advance while a command is queued, several advances on while none is):
// stretches short and long, across a checkpoint, across one advance and across several.
const int64_t kWakeAfterUs[] = {30000, 0,      120000,  499000, 0, 500000, 501000,
                                0,     700000, 2600000, 999000, 0, 0,      4300000, 250000};

struct Moment {
    int64_t timeUs = 0;
    uint64_t turns = 0;
    std::string machine, shell, state;
    bool operator==(const Moment&) const = default;
};

struct SkipRun {
    bool sleeping = false;
    std::vector<std::pair<int64_t, uint64_t>> stops;   // each replay's end: its checkpoint's time, the turns since
    std::vector<Moment> seen;
    size_t sleeps = 0;
    uint64_t turnsRun = 0;
    bool replaying = false;
    int64_t sleptAtUs = 0;
    int64_t longestReplayUs = 0;       // of machine time
    int64_t stopUs = 0;
    Moment end;                        // at the run's last turn
};
SkipRun skip;

Moment LookHere() {
    const pc::Machine& m = pc::M();
    Moment look{m.timeUs, front::TurnsSinceCheckpoint(), std::string(reinterpret_cast<const char*>(&m), sizeof m),
                front::ShellStateBytes(), {}};
    std::string why;
    EXPECT_TRUE(front::SaveStateBytes(0, look.state, why)) << why;
    return look;
}

void SkipTurn() {
    const pc::Machine& m = pc::M();
    skip.turnsRun++;
    if (m.timeUs >= skip.stopUs) {
        skip.end = LookHere();
        throw pc::MachineStopped{};
    }
    if (!skip.sleeping) {
        const std::pair<int64_t, uint64_t> here{front::CheckpointMachine().timeUs, front::TurnsSinceCheckpoint()};
        if (skip.seen.size() < skip.stops.size() && here == skip.stops[skip.seen.size()]) skip.seen.push_back(LookHere());
        return;
    }
    if (front::Replaying(m.timeUs)) return;
    if (skip.replaying) {   // the replay ended at this turn
        skip.replaying = false;
        skip.longestReplayUs = std::max(skip.longestReplayUs, m.timeUs - skip.sleptAtUs);
        skip.stops.emplace_back(front::CheckpointMachine().timeUs, front::TurnsSinceCheckpoint());
        skip.seen.push_back(LookHere());
    }
    host.wallUs = std::max(host.wallUs, m.timeUs);
    front::IdleHold hold;
    const int64_t after = kWakeAfterUs[skip.sleeps % std::size(kWakeAfterUs)];
    if (after > 0) hold.untilUs = host.wallUs + after;
    skip.sleptAtUs = m.timeUs;
    if (front::SleepIfIdle(m.timeUs, host.wallUs, hold) == front::IdleSleep::Replay) {
        skip.sleeps++;
        skip.replaying = true;
    }
}

// From power-on with the script and the commands queued, or from a saved state.
SkipRun RunSkipping(const std::string& script, const std::vector<std::pair<std::string, std::string>>& queued,
                    bool sleeping, std::vector<std::pair<int64_t, uint64_t>> stops, int64_t stopUs,
                    const std::string& from = {}) {
    TempDir dir;
    dir.Write("start.app", script);
    if (from.empty()) {
        front::KeepStates();
        front::StartShell(front::kDefaultClockSeconds);
        for (const auto& [due, command] : queued) EnqueueCommand(due, command);
    } else {
        auto state = std::make_unique<front::SavedState>();
        std::string why;
        EXPECT_TRUE(front::DecodeState(from, *state, why)) << why;
        front::ResumeState(std::move(state));
    }
    skip = SkipRun{};
    skip.sleeping = sleeping;
    skip.stops = std::move(stops);
    skip.stopUs = stopUs;
    host = FakeHost{};
    front::StartIdle(kFakeIdleHost);
    front::RunShell(SkipTurn);
    front::StopKeepingStates();
    return skip;
}

struct SkipCase {
    const char* name;
    std::string script;
    std::vector<std::pair<std::string, std::string>> queued;
};

TEST(IdleSleep, SkippedPassesLeaveWhatRunningThemLeaves) {
    constexpr int64_t kRunUs = 40000000;
    const SkipCase cases[] = {
        {"idle desktop", "", {}},
        {"taskbar and its clock shown", "SHOWBAR\r\n", {}},
        {"commands due soon", "", {{" 2", "CREATEWINDOW Soon"}, {" 5", "BEEP"}, {" 9", "SAYIN 1 late"}}},
        {"a command due seconds on, then none", "", {{" 7", "BEEP"}}},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkipRun slept = RunSkipping(c.script, c.queued, true, {}, kRunUs);
        SkipRun awake = RunSkipping(c.script, c.queued, false, slept.stops, kRunUs);
        ASSERT_GE(slept.seen.size(), 10u) << "it slept and replayed";
        ASSERT_EQ(awake.seen.size(), slept.seen.size());
        EXPECT_LT(slept.turnsRun, awake.turnsRun / 3) << "most passes were skipped";
        EXPECT_GE(slept.longestReplayUs, 3000000) << "a stretch spanned several advances";
        for (size_t i = 0; i < slept.seen.size(); i++) {
            SCOPED_TRACE("replay " + std::to_string(i) + " ending at " + std::to_string(slept.seen[i].timeUs));
            EXPECT_EQ(slept.seen[i].timeUs, awake.seen[i].timeUs);
            EXPECT_EQ(slept.seen[i].turns, awake.seen[i].turns);
            EXPECT_TRUE(slept.seen[i].machine == awake.seen[i].machine);
            EXPECT_TRUE(slept.seen[i].shell == awake.seen[i].shell);
            EXPECT_TRUE(slept.seen[i].state == awake.seen[i].state);
        }
        // A state saved after a skipped stretch goes on, awake, to the unstopped run's end.
        SkipRun resumed = RunSkipping(c.script, c.queued, false, {}, kRunUs, slept.seen[slept.seen.size() / 2].state);
        EXPECT_GT(resumed.turnsRun, awake.turnsRun / 4) << "it went on from the state's moment";
        EXPECT_EQ(resumed.end.timeUs, awake.end.timeUs);
        EXPECT_TRUE(resumed.end.machine == awake.end.machine);
        EXPECT_TRUE(resumed.end.shell == awake.end.shell);
        EXPECT_TRUE(resumed.end.state == awake.end.state);
    }
}

}  // namespace
