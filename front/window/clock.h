// The wall clock against which the window paces the machine's virtual clock.
#pragma once
#include <cstdint>

namespace front {

// Sleep only once the machine is this far ahead: fewer wake-ups keep an idle shell cheap,
// and 10 ms is still under one frame of input delay.
constexpr int64_t kPaceChunkUs = 10000;
constexpr int64_t kMaxLagUs = 250000;     // a machine further behind than this is not rushed

// Microseconds of a steady wall clock.
int64_t WallUs();

// The local time of day now as seconds since midnight, cut to hundredths, so that it
// reads back unchanged from the "clock HH:MM:SS.hh" line of a recording.
double WallSecondsOfDay();

// Machine time 0 is now on the wall clock.
void StartPace();
// Machine time machineUs is now on the wall clock (a resumed state's, or where a pause
// left the machine).
void StartPaceAt(int64_t machineUs);
// How many microseconds of machine time a microsecond of the wall clock is (1 unless the
// speed keys changed it); a change keeps the machine where it stands now.
double PaceSpeed();
void SetPaceSpeed(double speed);
// How far the machine's time is ahead of the wall clock (negative when behind). A machine
// that has fallen far behind (the host was suspended or swamped) is forgiven the excess,
// so that it does not race through its work to catch up.
int64_t MachineAheadUs(int64_t timeUs);
// The machine time the wall clock stands at now, and the wall clock time at which it
// stands at timeUs, as the pacing keeps them level; neither forgives a lag.
int64_t MachineUsNow();
int64_t WallAtMachineUs(int64_t timeUs);

}  // namespace front
