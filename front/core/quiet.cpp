// Finds the shell's next step of its own from its queue, its keyboard buffer and its seconds clock.
#include "front/core/quiet.h"

#include <cmath>

#include "base/numbers.h"
#include "base/state.h"
#include "commands/commands.h"
#include "pc/machine.h"
#include "pc/measures.h"

namespace front {

namespace {

// A "NOW" command, or a timed one due at the counter as it stands, runs at the next pass.
bool CommandDue() {
    for (int position = 1; position <= desk.queueCount; position++) {
        const QueueEntry* e = QueueSlot(position);
        if (!e) break;
        std::string_view due = e->due.View();
        if (due == kNowTag || ReadNumber(due) == desk.secondsCounter) return true;
    }
    return false;
}

// Seconds since the last advance, across midnight as the counter measures them.
double SinceTick() {
    return std::fmod(pc::SecondsOfDay() - desk.lastTick + pc::kDaySeconds, pc::kDaySeconds);
}

int64_t JustAfterTickUs(double sinceTick) {
    return pc::M().timeUs + static_cast<int64_t>(std::ceil((kSecondLength + kTickLateSeconds - sinceTick) * 1e6));
}

}  // namespace

int64_t ShellQuietUntilUs(bool atMainLoop) {
    const pc::Machine& m = pc::M();
    if (m.keyCount > 0 || CommandDue()) return m.timeUs;
    double sinceTick = SinceTick();
    if (sinceTick > kSecondLength) return m.timeUs;   // due, overdue, or being counted right now
    if (atMainLoop && desk.queueCount == 0) return m.timeUs + kLongestQuietUs;
    return JustAfterTickUs(sinceTick);
}

int64_t EarliestTickUs() {
    return JustAfterTickUs(SinceTick()) - static_cast<int64_t>(2 * kTickLateSeconds * 1e6);
}

}  // namespace front
