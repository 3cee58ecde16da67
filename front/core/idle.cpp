// Sleeps while nothing happens, then replays the slept stretch so that the machine meets every time it would have met awake.
#include "front/core/idle.h"

#include <algorithm>

#include "front/core/quiet.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kReplayCheckCalls = 1024;   // a replay looks at the wall clock only this often

struct Idle {
    IdleHost host{};
    int64_t lastActivityUs = 0;     // wall clock
    uint64_t seenScreenVersion = 0;
    int seenPointerCounter = 0;
    int seenBeeps = 0;
    bool replaying = false;
    int64_t replayEndUs = 0;        // machine time
    int64_t wokeUs = 0;             // wall clock
    int replayCalls = 0;
};
Idle idle;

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

IdleSleep SleepIfIdle(int64_t timeUs, int64_t nowUs, const IdleHold& hold) {
    if (Changed() || hold.active) idle.lastActivityUs = nowUs;
    if (nowUs - idle.lastActivityUs < kIdleAfterUs || hold.busy) return IdleSleep::None;
    int64_t untilUs = idle.host.wallAtMachineUs(ShellQuietUntilUs());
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
    return IdleSleep::Replay;
}

}  // namespace front
