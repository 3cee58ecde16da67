// Wall clock readings, the start time of day, and the machine's lead over the wall clock.
#include "front/window/clock.h"

#include <chrono>
#include <ctime>

namespace front {

namespace {
int64_t paceBaseUs = 0;   // wall clock time of machine time 0
}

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

void StartPace() { paceBaseUs = WallUs(); }

int64_t MachineAheadUs(int64_t timeUs) {
    int64_t ahead = timeUs - (WallUs() - paceBaseUs);
    if (ahead < -kMaxLagUs) {
        paceBaseUs += -kMaxLagUs - ahead;
        ahead = -kMaxLagUs;
    }
    return ahead;
}

int64_t MachineUsNow() { return WallUs() - paceBaseUs; }
int64_t WallAtMachineUs(int64_t timeUs) { return paceBaseUs + timeUs; }

}  // namespace front
