// Sleeps while nothing happens, then replays the slept stretch so that the machine meets every time it would have met awake.
#include "front/window/idle.h"

#include <algorithm>

#include "front/core/quiet.h"
#include "front/window/clock.h"
#include "front/window/input.h"
#include "front/window/title.h"
#include "front/window/view.h"
#include "front/window/wake.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kReplayCheckCalls = 1024;   // a replay looks at the wall clock only this often

struct Idle {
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

// True when the screen, the pointer's showing or the speaker changed since the last look.
bool TakeChanges() {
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

void StartIdle() {
    idle = Idle{};
    TakeChanges();
    idle.lastActivityUs = WallUs();
}

bool Replaying(int64_t timeUs) {
    if (!idle.replaying) return false;
    bool changed = TakeChanges();
    if (changed) idle.lastActivityUs = WallUs();
    bool over = changed || timeUs >= idle.replayEndUs ||
                (++idle.replayCalls % kReplayCheckCalls == 0 && WallUs() - idle.wokeUs >= kLongestReplayUs);
    if (over) idle.replaying = false;
    return !over;
}

IdleSleep SleepIfIdle(int64_t timeUs, int64_t nowUs) {
    if (TakeChanges() || InputWaiting()) idle.lastActivityUs = nowUs;
    if (nowUs - idle.lastActivityUs < kIdleAfterUs || ViewNeedsPresent() || QuitRequested()) return IdleSleep::None;
    int64_t untilUs = std::min(nowUs + kIdleWakeUs, WallAtMachineUs(ShellQuietUntilUs()));
    if (int64_t noteEndUs = TitleNoteEndUs()) untilUs = std::min(untilUs, noteEndUs);
    if (untilUs - nowUs < kShortestSleepUs) return IdleSleep::None;
    WaitForWake(untilUs);
    int64_t endUs = MachineUsNow();
    if (endUs <= timeUs) return IdleSleep::Woken;
    // What woke it is taken once the machine has caught up with the wall clock.
    idle.replaying = true;
    idle.replayEndUs = endUs;
    idle.wokeUs = WallUs();
    idle.replayCalls = 0;
    return IdleSleep::Replay;
}

}  // namespace front
