// Runs the headless executable: time from exec to the end of start-up, and peak resident memory.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "probe/probes.h"
#include "probe/process.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {
constexpr int kStartRuns = 21;
constexpr double kRunTimeoutMs = 60000;
constexpr long kEventLines = 10000000;   // about 235 MB: one mouse line a millisecond

// One mouse event every millisecond, wandering over the screen with no button held.
bool WriteMouseEvents(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (long t = 1; t <= kEventLines; t++) std::fprintf(f, "%ld mouse %ld %ld 0\n", t, t % 640, t % 480);
    return std::fclose(f) == 0;
}

// Peak resident memory of a run to kEventLines ms, with the events or without; -1 if it failed.
double RunToTheLastEvent(const std::string& exe, const std::string& dir, bool withEvents) {
    std::vector<std::string> argv{exe, "--headless", "--until", std::to_string(kEventLines)};
    if (withEvents) argv.insert(argv.end(), {"--events", "mouse.events"});
    Exit e = WaitForExit(Launch(argv, dir, {}, ""), kRunTimeoutMs);
    return e.ended && e.exitCode == 0 ? e.peakRssMb : -1;
}

// An event file is read as the run goes: its length must not show in the memory.
void ProbeEventFileMemory(const std::string& exe) {
    std::string dir = ScratchDir() + "/events";
    std::filesystem::create_directories(dir);
    WriteScratchFile("events/start.app", "");
    std::string events = dir + "/mouse.events";
    if (!WriteMouseEvents(events)) return RecordMissing(kEventFileRssMb, "the event file could not be written");
    double plain = RunToTheLastEvent(exe, dir, false), streamed = RunToTheLastEvent(exe, dir, true);
    std::filesystem::remove(events);
    if (plain < 0 || streamed < 0) return RecordMissing(kEventFileRssMb, "a run to the last event failed");
    RecordValue(kEventFileRssMb, streamed - plain);
}
}  // namespace

void ProbeHeadless(const std::string& exe) {
    // Where start-up ends on the machine's clock, so that the run stops in its first pass.
    std::string why;
    if (!StartShell("", &why)) {
        RecordMissing(kHeadlessStartMs, why);
        RecordMissing(kHeadlessRssMb, why);
        return;
    }
    std::string until = std::to_string(StartUpTimeUs() / 1000 + 1);
    std::string dir = ScratchDir() + "/headless";
    std::filesystem::create_directories(dir);
    WriteScratchFile("headless/start.app", "");
    std::vector<double> times;
    for (int run = 0; run < kStartRuns; run++) {
        double t0 = MonotonicMs();
        pid_t pid = Launch({exe, "--headless", "--until", until}, dir, {}, "");
        Exit e = WaitForExit(pid, kRunTimeoutMs);
        if (!e.ended || e.exitCode != 0) {
            RecordMissing(kHeadlessStartMs, "the headless run failed");
            break;
        }
        times.push_back(MonotonicMs() - t0);
    }
    if (times.size() == kStartRuns) {
        std::sort(times.begin(), times.end());
        RecordValue(kHeadlessStartMs, times[kStartRuns / 2]);
    }

    // Memory: a sample script over the default ten seconds, with a screenshot and a dump.
    dir = ScratchDir() + "/sample";
    std::filesystem::create_directories(dir);
    WriteScratchFile("sample/start.app", kSampleScript);
    pid_t pid = Launch({exe, "--headless", "--screenshot", "end.png", "--dump", "end.json"}, dir, {}, "");
    Exit e = WaitForExit(pid, kRunTimeoutMs);
    if (e.ended && e.exitCode == 0)
        RecordValue(kHeadlessRssMb, e.peakRssMb);
    else
        RecordMissing(kHeadlessRssMb, "the sample run failed");
    ProbeEventFileMemory(exe);
}

}  // namespace bench
