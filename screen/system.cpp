// Mouse driver calls, keyboard, clock, speaker, random generator, busy-waits and the program's end.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "base/shell_events.h"
#include "base/state.h"
#include "pc/machine.h"
#include "screen/screen.h"

namespace {
constexpr double kShowFunction = 1;
constexpr double kHideFunction = 2;
constexpr double kReadFunction = 3;
}  // namespace

void ShowPointer() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    if (m.pointerCounter < 0) m.pointerCounter++;
    if (m.pointerCounter == 0) m.screenVersion++;   // the presented picture changes
}

void HidePointer() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    if (m.pointerCounter == 0) m.screenVersion++;
    if (m.pointerCounter > -32768) m.pointerCounter--;
}

void ReadMouse() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    pc::ElapseUs(pc::kMouseReadUs);
    desk.mouseButtons = static_cast<int16_t>(m.hwButtons);
    desk.mouseX = static_cast<int16_t>(m.hwMouseX);
    desk.mouseY = static_cast<int16_t>(m.hwMouseY);
    m.mouseReads++;   // counted, so that what feeds the hardware knows a reading has seen it
    if (desk.mouseX > desk.maxX) desk.mouseX = desk.maxX;
    if (desk.mouseY > desk.maxY) desk.mouseY = desk.maxY;
    if (desk.mouseX < 0) desk.mouseX = 0;
    if (desk.mouseY < 0) desk.mouseY = 0;
}

void MouseCall(double function) {
    if (function == kShowFunction) ShowPointer();
    else if (function == kHideFunction) HidePointer();
    else if (function == kReadFunction) ReadMouse();
    else pc::GiveFrontEndItsTurn();   // an unknown function is still a call of the driver
}

void WaitButtonRelease() {
    while (desk.mouseButtons != 0) ReadMouse();
}

std::string PollKey() {
    pc::GiveFrontEndItsTurn();
    char key[2];
    int n = pc::PopKey(key);
    return std::string(key, static_cast<size_t>(n));
}

namespace {

// The timer's reading at a machine time. The machine counts microseconds; the small
// allowance keeps a time that is exactly on a hundredth from reading as the hundredth
// before through binary rounding.
float TimerReadingAt(int64_t timeUs) {
    return static_cast<float>(std::floor(pc::SecondsOfDayAt(timeUs) * 100.0 + 1e-6) / 100.0);
}

// The reading changes once a hundredth, and the shell asks for it at every pass, so the
// last one is kept with the stretch of machine time it holds for. Within a day the
// reading never falls as time goes on, so a reading that is the same at both ends of a
// stretch is the same all through it. The stretch is keyed by the clock's start as
// well, so a fresh machine, or a test that sets the clock, never meets a stale reading.
struct KnownReading {
    double startSeconds = -1;
    int64_t fromUs = 0, untilUs = 0;   // the reading holds for fromUs <= timeUs < untilUs
    float value = 0;
};
// No part of the shell's state (base/state.h): only derived from the machine's clock, and
// keyed so that a reset or restored machine reads the timer afresh.
KnownReading known;

[[gnu::noinline]] void LearnReading() {   // kept out of the reading's own short path
    const pc::Machine& m = pc::M();
    double ofDay = pc::SecondsOfDayAt(m.timeUs);
    double hundredth = std::floor(ofDay * 100.0 + 1e-6);
    known = KnownReading{m.startSeconds, m.timeUs, m.timeUs + 1, static_cast<float>(hundredth / 100.0)};
    // Where the next hundredth should begin, in whole microseconds; the reading just
    // before it confirms the stretch. Should the estimate miss (or midnight come first),
    // the stretch stays one microsecond long and the next call reads the timer again.
    double toNextUs = std::ceil(((hundredth + 1 - 1e-6) / 100.0 - ofDay) * 1e6);
    constexpr double kMostUs = 20000;   // two hundredths: anything further is not to be trusted
    if (!(toNextUs > 1 && toNextUs <= kMostUs)) return;
    int64_t until = m.timeUs + static_cast<int64_t>(toNextUs);
    for (int tries = 0; tries < 2 && until > m.timeUs + 1; tries++, until--) {
        if (TimerReadingAt(until - 1) == known.value) {
            known.untilUs = until;
            return;
        }
    }
}

}  // namespace

float SecondsSinceMidnight() {
    pc::GiveFrontEndItsTurn();
    const pc::Machine& m = pc::M();
    if (m.timeUs >= known.untilUs || m.timeUs < known.fromUs || m.startSeconds != known.startSeconds) LearnReading();
    return known.value;
}

std::string TimeOfDayText() {
    pc::GiveFrontEndItsTurn();
    // Rounded to the nearest second; the last half second of the day reads 24:00:00.
    long s = static_cast<long>(std::floor(pc::SecondsOfDay() + 0.5));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600 % 100, (s / 60) % 60, s % 60);
    return buf;
}

void Beep() {
    pc::GiveFrontEndItsTurn();
    pc::M().beeps++;
    RaiseShellEvent(ShellEventKind::Beep);
}

void SeedRandom(double value) {
    pc::GiveFrontEndItsTurn();
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    pc::SeedRandomState(bits);
}

float RandomUnit() {
    pc::GiveFrontEndItsTurn();
    return static_cast<float>(pc::NextRandom24()) / 16777216.0f;
}

void BusyWait(int counts) {
    pc::GiveFrontEndItsTurn();
    if (counts > 0) pc::ElapseUs(pc::kBusyCountUs * counts);
}

void EndProgram() {
    pc::GiveFrontEndItsTurn();
    pc::M().ended = true;
    pc::M().exitCode = 0;
    throw pc::MachineStopped{};
}
