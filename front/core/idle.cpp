// Sleeps while nothing happens, then replays the slept stretch so that the machine meets every time it would have met awake.
#include "front/core/idle.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/state_image.h"
#include "front/core/quiet.h"
#include "front/core/state_keeper.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kReplayCheckCalls = 1024;   // a replay looks at the wall clock only this often
// Passes are skipped only where at least this many would be: a look at the state costs
// about as much as a few dozen passes.
constexpr int64_t kFewestSkippedPasses = 8;

// The state at a quiet moment, to tell whether the pass after it changed anything.
struct PassLook {
    bool taken = false;
    int64_t timeUs = 0;
    uint64_t mouseReads = 0;
    uint64_t turns = 0;
    int64_t checkpointUs = 0;
    // The machine's bytes, less its screen (screenVersion tells of that), time and readings.
    unsigned char machine[sizeof(pc::Machine) - sizeof pc::Machine::pixels];
    unsigned char shell[kShellImageBytes];
};
// The look before and the look now, in turns; kept out of the stack (the shell is large).
PassLook looks[2];
int lookBefore = 0;

struct Idle {
    IdleHost host{};
    int64_t lastActivityUs = 0;     // wall clock
    uint64_t seenScreenVersion = 0;
    int seenPointerCounter = 0;
    int seenBeeps = 0;
    bool replaying = false;
    int64_t replayEndUs = 0;        // machine time
    int64_t quietMomentUs = -1;     // machine time: the last top of the shell's main loop, -1 for none yet
    int64_t wokeUs = 0;             // wall clock
    int replayCalls = 0;
};
Idle idle;

void CopyMachineLessScreen(unsigned char* out) {
    static_assert(offsetof(pc::Machine, timeUs) >= pc::kPixelsEnd && offsetof(pc::Machine, mouseReads) >= pc::kPixelsEnd);
    const pc::Machine& m = pc::M();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&m);
    std::memcpy(out, bytes, pc::kPixelsAt);
    std::memcpy(out + pc::kPixelsAt, bytes + pc::kPixelsEnd, sizeof m - pc::kPixelsEnd);
    std::memset(out + offsetof(pc::Machine, timeUs) - sizeof m.pixels, 0, sizeof m.timeUs);
    std::memset(out + offsetof(pc::Machine, mouseReads) - sizeof m.pixels, 0, sizeof m.mouseReads);
}

void LookNow(PassLook& look) {
    const pc::Machine& m = pc::M();
    look.taken = true;
    look.timeUs = m.timeUs;
    look.mouseReads = m.mouseReads;
    look.turns = TurnsSinceCheckpoint();
    look.checkpointUs = CheckpointMachine().timeUs;
    CopyMachineLessScreen(look.machine);
    CopyShellImage(look.shell);
}

bool Changed() {
    const pc::Machine& m = pc::M();
    if (m.screenVersion == idle.seenScreenVersion && m.pointerCounter == idle.seenPointerCounter &&
        m.beeps == idle.seenBeeps)
        return false;
    idle.seenScreenVersion = m.screenVersion;
    idle.seenPointerCounter = m.pointerCounter;
    idle.seenBeeps = m.beeps;
    return true;
}

}  // namespace

void StartIdle(const IdleHost& host) {
    idle = Idle{};
    idle.host = host;
    Changed();
    idle.lastActivityUs = host.wallUs();
}

void NoteIdleActivity() {
    if (idle.host.wallUs) idle.lastActivityUs = idle.host.wallUs();
}

bool TakeIdleChanges() {
    if (!Changed()) return false;
    idle.lastActivityUs = idle.host.wallUs();
    return true;
}

bool Replaying(int64_t timeUs) {
    if (!idle.replaying) return false;
    bool over = TakeIdleChanges() || timeUs >= idle.replayEndUs ||
                (++idle.replayCalls % kReplayCheckCalls == 0 && idle.host.wallUs() - idle.wokeUs >= kLongestReplayUs);
    if (over) idle.replaying = false;
    return !over;
}

bool SkipQuietPasses() {
    const pc::Machine& m = pc::M();
    PassLook& before = looks[lookBefore];
    idle.quietMomentUs = m.timeUs;
    if (!idle.replaying || ReplayingToMoment() || m.input || m.ended) {
        before.taken = false;   // a look is always of the quiet moment just before
        return false;
    }
    // Nothing but the seconds counter's advance reads the clock in a pass that changes
    // nothing; it comes no sooner than this (a sleep that spans several advances meets
    // each in turn, the passes around it run).
    const int64_t tickUs = EarliestTickUs();
    // Every turn of a skipped pass comes before the tick, the next checkpoint's quiet moment
    // and the replay's end.
    const int64_t limitUs = std::min(std::min(tickUs, CheckpointMachine().timeUs + kCheckpointEveryUs), idle.replayEndUs);
    if (limitUs - m.timeUs <= kFewestSkippedPasses * pc::kMouseReadUs) {
        before.taken = false;
        return false;
    }
    if (!before.taken || before.checkpointUs != CheckpointMachine().timeUs || before.turns >= TurnsSinceCheckpoint()) {
        LookNow(before);
        return false;
    }
    PassLook& now = looks[1 - lookBefore];
    LookNow(now);
    lookBefore = 1 - lookBefore;   // the look now is the one before the next pass
    const int64_t passUs = now.timeUs - before.timeUs;
    const bool same = passUs >= pc::kMouseReadUs && std::memcmp(now.machine, before.machine, sizeof now.machine) == 0 &&
                      std::memcmp(now.shell, before.shell, sizeof now.shell) == 0;
    const uint64_t reads = now.mouseReads - before.mouseReads, turns = now.turns - before.turns;
    before.taken = false;
    if (!same) return false;
    // Passes k = 0, 1, ... from now end at m.timeUs + (k + 1) * passUs.
    const int64_t passes = (limitUs - 1 - m.timeUs) / passUs;
    if (passes < kFewestSkippedPasses) return false;
    pc::M().timeUs += passes * passUs;
    pc::M().mouseReads += static_cast<uint64_t>(passes) * reads;
    CountSkippedTurns(static_cast<uint64_t>(passes) * turns);
    idle.replayCalls += static_cast<int>(static_cast<uint64_t>(passes) * turns % kReplayCheckCalls);
    now.taken = false;
    return true;
}

IdleSleep SleepIfIdle(int64_t timeUs, int64_t nowUs, const IdleHold& hold) {
    if (Changed() || hold.active) idle.lastActivityUs = nowUs;
    if (nowUs - idle.lastActivityUs < kIdleAfterUs || hold.busy) return IdleSleep::None;
    // The top of the main loop came in the pass just gone: the shell is not busy elsewhere.
    const bool atMainLoop = idle.quietMomentUs >= 0 && timeUs >= idle.quietMomentUs &&
                            timeUs - idle.quietMomentUs <= 2 * pc::kMouseReadUs;
    int64_t untilUs = idle.host.wallAtMachineUs(ShellQuietUntilUs(atMainLoop));
    if (hold.untilUs > 0) untilUs = std::min(untilUs, hold.untilUs);
    if (untilUs - nowUs < kShortestSleepUs) return IdleSleep::None;
    idle.host.waitUntil(untilUs);
    int64_t endUs = idle.host.machineUsNow();
    if (endUs <= timeUs) return IdleSleep::Woken;
    // What woke it is taken once the machine has caught up with the wall clock.
    idle.replaying = true;
    idle.replayEndUs = endUs;
    idle.wokeUs = idle.host.wallUs();
    idle.replayCalls = 0;
    looks[0].taken = looks[1].taken = false;
    return IdleSleep::Replay;
}

}  // namespace front
