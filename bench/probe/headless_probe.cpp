// Runs the headless executable beside /bin/true: time from exec to the end of start-up, and peak resident memory.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "probe/probes.h"
#include "probe/process.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {
constexpr int kStartRuns = 21;
constexpr double kRunTimeoutMs = 70000;   // the spawn probe itself ends a run after 60 s
constexpr long kEventLines = 10000000;   // about 235 MB: one mouse line a millisecond
const char* const kTrue = "/bin/true";

// One run as the spawn probe saw it.
struct Measured {
    bool ok = false;   // it ran and exited with 0
    double ms = 0, peakRssMb = 0;
};

// Runs argv once in dir through the spawn probe (probe/spawn_probe.c).
Measured RunMeasured(const std::string& spawnProbe, const std::vector<std::string>& argv, const std::string& dir) {
    std::string log = dir + "/.spawn-probe.log";
    std::vector<std::string> probeArgv{spawnProbe, dir};
    probeArgv.insert(probeArgv.end(), argv.begin(), argv.end());
    Exit e = WaitForExit(Launch(probeArgv, dir, {}, log), kRunTimeoutMs);
    Measured m;
    double peakKb = 0;
    int exitCode = -1;
    std::ifstream in(log);
    if (e.ended && e.exitCode == 0 && in >> m.ms >> peakKb >> exitCode) m.ok = exitCode == 0;
    m.peakRssMb = peakKb / 1024;
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One mouse event every millisecond, wandering over the screen with no button held.
bool WriteMouseEvents(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (long t = 1; t <= kEventLines; t++) std::fprintf(f, "%ld mouse %ld %ld 0\n", t, t % 640, t % 480);
    return std::fclose(f) == 0;
}

// Peak resident memory of a run to kEventLines ms, with the events or without; -1 if it failed.
double RunToTheLastEvent(const std::string& exe, const std::string& spawnProbe, const std::string& dir,
                         bool withEvents) {
    std::vector<std::string> argv{exe, "--headless", "--until", std::to_string(kEventLines)};
    if (withEvents) argv.insert(argv.end(), {"--events", "mouse.events"});
    Measured m = RunMeasured(spawnProbe, argv, dir);
    return m.ok ? m.peakRssMb : -1;
}

// An event file is read as the run goes: its length must not show in the memory.
void ProbeEventFileMemory(const std::string& exe, const std::string& spawnProbe) {
    std::string dir = ScratchDir() + "/events";
    std::filesystem::create_directories(dir);
    WriteScratchFile("events/start.app", "");
    std::string events = dir + "/mouse.events";
    if (!WriteMouseEvents(events)) return RecordMissing(kEventFileRssMb, "the event file could not be written");
    double plain = RunToTheLastEvent(exe, spawnProbe, dir, false);
    double streamed = RunToTheLastEvent(exe, spawnProbe, dir, true);
    std::filesystem::remove(events);
    if (plain < 0 || streamed < 0) return RecordMissing(kEventFileRssMb, "a run to the last event failed");
    RecordValue(kEventFileRssMb, streamed - plain);
}
}  // namespace

void ProbeHeadless(const std::string& exe, const std::string& spawnProbe) {
    // Where start-up ends on the machine's clock, so that the run stops in its first pass.
    std::string why;
    if (!StartShell("", &why)) {
        for (const char* name : {kHeadlessStartMs, kTrueStartMs, kHeadlessRssMb, kTrueRssMb}) RecordMissing(name, why);
        return;
    }
    std::string until = std::to_string(StartUpTimeUs() / 1000 + 1);
    std::string dir = ScratchDir() + "/headless";
    std::filesystem::create_directories(dir);
    WriteScratchFile("headless/start.app", "");
    // Taken in turns, so that both see the machine as it is at the time.
    std::vector<double> times, trueTimes;
    for (int run = 0; run < kStartRuns; run++) {
        Measured floor = RunMeasured(spawnProbe, {kTrue}, dir);
        Measured m = RunMeasured(spawnProbe, {exe, "--headless", "--until", until}, dir);
        if (!floor.ok || !m.ok) break;
        trueTimes.push_back(floor.ms);
        times.push_back(m.ms);
    }
    if (times.size() == kStartRuns) {
        RecordValue(kHeadlessStartMs, Median(times));
        RecordValue(kTrueStartMs, Median(trueTimes));
    } else {
        RecordMissing(kHeadlessStartMs, "the headless run or /bin/true failed");
        RecordMissing(kTrueStartMs, "the headless run or /bin/true failed");
    }

    // Memory: a sample script over the default ten seconds, with a screenshot and a dump.
    dir = ScratchDir() + "/sample";
    std::filesystem::create_directories(dir);
    WriteScratchFile("sample/start.app", kSampleScript);
    Measured sample = RunMeasured(spawnProbe, {exe, "--headless", "--screenshot", "end.png", "--dump", "end.json"}, dir);
    Measured floor = RunMeasured(spawnProbe, {kTrue}, dir);
    if (sample.ok) RecordValue(kHeadlessRssMb, sample.peakRssMb);
    else RecordMissing(kHeadlessRssMb, "the sample run failed");
    if (floor.ok) RecordValue(kTrueRssMb, floor.peakRssMb);
    else RecordMissing(kTrueRssMb, "/bin/true failed");
    ProbeEventFileMemory(exe, spawnProbe);
}

}  // namespace bench
