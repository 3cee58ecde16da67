// Runs the headless executable: time from exec to the end of start-up, and peak resident memory.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "probe/probes.h"
#include "probe/process.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {
constexpr int kStartRuns = 21;
constexpr double kRunTimeoutMs = 60000;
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
}

}  // namespace bench
