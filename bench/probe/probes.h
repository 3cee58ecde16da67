// The figures only the real executable shows: start-up time, resident memory, CPU in the window.
#pragma once
#include <string>
#include <vector>

namespace bench {

// Headless: exec until start-up has drawn its picture and the first pass begins (the
// process's end included), the peak resident memory of a sample run, each beside the same
// of /bin/true in the same run, and how much more a run takes that reads an event file of
// 10^7 mouse lines than the same run without it. Every run is started by spawnProbe
// (probe/spawn_probe.c), a process small enough not to show in the peak memory.
void ProbeHeadless(const std::string& exe, const std::string& spawnProbe);

// The window under Xvfb: start to the first presented frame, idle CPU and wake-ups over
// 10 s, its own and the X server's CPU during a continuous drag (driven by xdotool), the
// peak resident memory, and the CPU a flood of command lines (100 MB of --commands, with
// --record) costs per MB; beside each of the first four, the same figure of its peer, a
// minimal SDL2 program (probe/minimal_window.c) showing a window of the same size. Each
// figure is recorded as missing, with the reason, when it cannot be taken. extraEnv
// ("NAME=value") reaches the window's process, e.g. to compare SDL render drivers.
void ProbeWindow(const std::string& exe, const std::string& minimal, const std::string& presentProbe,
                 const std::vector<std::string>& extraEnv);

// Names of the recorded values, shared with the table.
constexpr const char* kHeadlessStartMs = "headless start ms";
constexpr const char* kHeadlessRssMb = "headless peak rss";
constexpr const char* kTrueStartMs = "/bin/true start ms";
constexpr const char* kTrueRssMb = "/bin/true peak rss";
constexpr const char* kEventFileRssMb = "event file peak rss above the plain run";
constexpr const char* kWindowStartMs = "window start ms";
constexpr const char* kWindowIdleCpu = "window idle cpu";
constexpr const char* kWindowIdleWakeups = "window idle wake-ups per second";
// The same with a sound device (SDL's dummy audio driver), all threads counted.
constexpr const char* kWindowIdleSoundCpu = "window idle cpu with a sound device";
constexpr const char* kWindowIdleSoundWakeups = "window idle wake-ups per second with a sound device";
constexpr const char* kWindowDragCpu = "window drag cpu";
constexpr const char* kWindowDragXCpu = "window drag cpu of the X server";
constexpr const char* kWindowDragFrames = "window drag frames per second";
constexpr const char* kWindowRssMb = "window peak rss";
constexpr const char* kWindowCommandsCpuMsPerMb = "window commands flood cpu ms per MB";
constexpr const char* kWindowCommandsRecordMb = "window commands flood recording MB";
// The same figures of the minimal SDL2 program.
constexpr const char* kMinimalStartMs = "minimal window start ms";
constexpr const char* kMinimalIdleCpu = "minimal window idle cpu";
constexpr const char* kMinimalIdleWakeups = "minimal window idle wake-ups per second";
constexpr const char* kMinimalDragCpu = "minimal window drag cpu";
constexpr const char* kMinimalDragXCpu = "minimal window drag cpu of the X server";
constexpr const char* kMinimalRssMb = "minimal window peak rss";

}  // namespace bench
