// Wall clock readings, the start time of day, and the machine's lead over the wall clock.
#include "front/window/clock.h"

#include <chrono>
#include <ctime>

namespace front {

namespace {
// The machine stands at baseMachineUs at the wall clock's baseWallUs, and runs at speed.
struct Pace {
    int64_t baseWallUs = 0, baseMachineUs = 0;
    double speed = 1;
};
Pace pace;
}  // namespace

int64_t WallUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

double WallSecondsOfDay() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t whole = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    auto sinceWhole = now - system_clock::from_time_t(whole);
    int hundredths = static_cast<int>(duration_cast<milliseconds>(sinceWhole).count() / 10);
    if (hundredths < 0 || hundredths > 99) hundredths = 0;
    int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;   // a leap second reads as the one before
    // The same sum that reads a "clock HH:MM:SS.hh" line, so a replay starts at exactly this number.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + seconds + hundredths / 100.0;
}

void StartPace() { StartPaceAt(0); }

void StartPaceAt(int64_t machineUs) {
    pace.baseWallUs = WallUs();
    pace.baseMachineUs = machineUs;
}

int64_t MachineAheadUs(int64_t timeUs) {
    int64_t ahead = timeUs - MachineUsNow();
    if (ahead < -kMaxLagUs) {
        StartPaceAt(timeUs + kMaxLagUs);
        ahead = -kMaxLagUs;
    }
    return ahead;
}

int64_t MachineUsNow() {
    return pace.baseMachineUs + static_cast<int64_t>(static_cast<double>(WallUs() - pace.baseWallUs) * pace.speed);
}

int64_t WallAtMachineUs(int64_t timeUs) {
    return pace.baseWallUs + static_cast<int64_t>(static_cast<double>(timeUs - pace.baseMachineUs) / pace.speed);
}

double PaceSpeed() { return pace.speed; }

void SetPaceSpeed(double speed) {
    StartPaceAt(MachineUsNow());
    pace.speed = speed;
}

}  // namespace front
