// Mouse driver calls, keyboard, clock, speaker, random generator, busy-waits and the program's end.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/numbers.h"
#include "base/state.h"
#include "pc/machine.h"
#include "screen/screen.h"

namespace {
constexpr double kShowFunction = 1;
constexpr double kHideFunction = 2;
constexpr double kReadFunction = 3;
}  // namespace

void ShowPointer() {
    pc::EnterService();
    pc::Machine& m = pc::M();
    if (m.pointerCounter < 0) m.pointerCounter++;
    if (m.pointerCounter == 0) m.screenVersion++;   // the presented picture changes
}

void HidePointer() {
    pc::EnterService();
    pc::Machine& m = pc::M();
    if (m.pointerCounter == 0) m.screenVersion++;
    if (m.pointerCounter > -32768) m.pointerCounter--;
}

void ReadMouse() {
    pc::EnterService();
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
    else pc::EnterService();   // an unknown function is still a call of the driver
}

void WaitButtonRelease() {
    while (desk.mouseButtons != 0) ReadMouse();
}

std::string PollKey() {
    pc::EnterService();
    char key[2];
    int n = pc::PopKey(key);
    return std::string(key, static_cast<size_t>(n));
}

float SecondsSinceMidnight() {
    pc::EnterService();
    // The machine counts microseconds; the small allowance keeps a time that is exactly
    // on a hundredth from reading as the hundredth before through binary rounding.
    return static_cast<float>(std::floor(pc::SecondsOfDay() * 100.0 + 1e-6) / 100.0);
}

std::string TimeOfDayText() {
    pc::EnterService();
    // Rounded to the nearest second; the last half second of the day reads 24:00:00.
    long s = static_cast<long>(std::floor(pc::SecondsOfDay() + 0.5));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600 % 100, (s / 60) % 60, s % 60);
    return buf;
}

void Beep() {
    pc::EnterService();
    pc::M().beeps++;
}

void SeedRandom(double value) {
    pc::EnterService();
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    pc::SeedRandomState(bits);
}

float RandomUnit() {
    pc::EnterService();
    return static_cast<float>(pc::NextRandom24()) / 16777216.0f;
}

void BusyWait(int counts) {
    pc::EnterService();
    if (counts > 0) pc::ElapseUs(pc::kBusyCountUs * counts);
}

void EndProgram() {
    pc::EnterService();
    pc::M().ended = true;
    pc::M().exitCode = 0;
    throw pc::MachineStopped{};
}
