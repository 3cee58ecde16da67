// Saved-state figures: saving and resuming a run that was last idle within the last minute, and its size, beside a dump of it.
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "front/core/state_keeper.h"
#include "front/headless/headless.h"
#include "front/host/snapshot.h"
#include "front/host/state_io.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {

// The sample desktop, idle until 2 s, then 55 s of a drag on the "Information" window's
// title bar, the pointer moving at a window's frame rate: the last quiet moment is 55 s
// before the state's moment, as far back as a state that was idle within the last minute
// reaches, and every input since is in it.
constexpr int64_t kDragFromMs = 2000, kMomentMs = 57000, kMoveEveryMs = 16;

std::string StatePath() { return MemoryScratchDir() + "/run.tivstate"; }
std::string DumpPath() { return MemoryScratchDir() + "/run.json"; }

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool RunToTheMoment(std::string& why) {
    WriteScratchFile("start.app", kSampleScript);
    std::string events = std::to_string(kDragFromMs) + " mouse 150 10 1\n";
    for (int64_t t = kDragFromMs + 400, i = 0; t < kMomentMs; t += kMoveEveryMs, i++)
        events += std::to_string(t) + " mouse " + std::to_string(150 + i % 200) + " " + std::to_string(10 + i % 150) + " 1\n";
    front::HeadlessOptions run;
    if (!front::ParseEvents(events, "drag", run.script, why)) return false;
    run.untilMs = kMomentMs;
    run.keepStates = true;
    front::RunHeadless(run);
    return true;
}

double FileBytes(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : -1;
}

// Saving and the dump, in turns, and then resuming the state saved, each its median.
void StateRuns(benchmark::State& state) {
    std::string why;
    if (!RunToTheMoment(why)) return state.SkipWithError(why.c_str());
    std::vector<double> saves, dumps, resumes;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!front::WriteStateFile(StatePath(), kMomentMs, &why)) return state.SkipWithError(why.c_str());
        saves.push_back(Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        if (!front::WriteDump(DumpPath(), &why)) return state.SkipWithError(why.c_str());
        dumps.push_back(Seconds(t0));
    }
    RecordValue(kStateBytes, FileBytes(StatePath()));
    RecordValue(kStateDumpBytes, FileBytes(DumpPath()));
    for (int i = 0; i < 5; i++) {
        auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<front::SavedState> saved;
        if (!front::ReadStateFile(StatePath(), saved, why)) return state.SkipWithError(why.c_str());
        front::HeadlessOptions resumed;
        resumed.resume = std::move(saved);
        resumed.untilMs = kMomentMs;   // stops at the moment, where the front end takes its first turn
        if (front::RunHeadless(resumed).resumeFailed) return state.SkipWithError("the state did not resume");
        resumes.push_back(Seconds(t0));
    }
    RecordValue(kStateSaveMs, MedianOf(saves) * 1e3);
    RecordValue(kStateDumpMs, MedianOf(dumps) * 1e3);
    RecordValue(kStateResumeMs, MedianOf(resumes) * 1e3);
    front::StopKeepingStates();
}

}  // namespace

void RegisterStateFigures() {
    benchmark::RegisterBenchmark("saved state", StateRuns)->Iterations(21)->Repetitions(1)->Unit(benchmark::kMillisecond);
}

}  // namespace bench
