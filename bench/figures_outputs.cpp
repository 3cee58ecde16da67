// Output figures: the README's two GIF recordings and the busy desktop's PNG, and gifsicle -O3 and optipng -o7 on the same files.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "front/host/snapshot.h"
#include "front/headless/headless.h"
#include "probe/process.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

using Recording = GifRecording;
constexpr double kPictureClockSeconds = 9 * 3600 + 41 * 60;
constexpr int kPeerRuns = 5;
constexpr double kPeerTimeoutMs = 60000;

// A folder of its own for each recording, named by its place in the table.
std::string RecordingDir(const Recording& r) {
    return MemoryScratchDir() + "/recording-" + std::to_string(&r - kGifRecordings);
}
std::string GifPath(const Recording& r) { return RecordingDir(r) + "/run.gif"; }
std::string PngPath() { return MemoryScratchDir() + "/desktop.png"; }

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double FileBytes(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : -1;
}

// The run's folder with its scripts, and its options; false with the reason.
bool PrepareRecording(const Recording& r, front::HeadlessOptions& options, std::string& why) {
    const fs::path source = TIVORA_BENCH_SOURCE_DIR, script = source / r.startScript;
    std::error_code ec;
    fs::create_directories(RecordingDir(r), ec);
    for (const auto& entry : fs::directory_iterator(script.parent_path(), ec))
        if (entry.path().extension() == ".app")
            fs::copy_file(entry.path(), RecordingDir(r) + "/" + entry.path().filename().string(),
                          fs::copy_options::overwrite_existing, ec);
    fs::copy_file(script, RecordingDir(r) + "/start.app", fs::copy_options::overwrite_existing, ec);
    if (ec) {
        why = "the recording's scripts could not be copied: " + ec.message();
        return false;
    }
    if (r.events) {
        std::string text = ReadTextFile((source / r.events).string());
        if (!front::ParseEvents(text, r.events, options.script, why)) return false;
    }
    options.clockSeconds = kPictureClockSeconds;
    options.untilMs = r.untilMs;
    return true;
}

// The recording run without its GIF and with it, in turns round after round (as the shell
// figures are: the machine's load changes from one moment to the next): the difference,
// its median over the rounds, is what the GIF costs.
void RecordingRuns(benchmark::State& state, const Recording* r) {
    front::HeadlessOptions plain, recorded;
    std::string why;
    if (!PrepareRecording(*r, plain, why)) return state.SkipWithError(why.c_str());
    recorded = plain;
    recorded.gif = GifPath(*r);
    recorded.gifPointer = r->pointer;
    fs::current_path(RecordingDir(*r));
    std::vector<double> costs;
    bool written = true;
    for (auto _ : state) {
        double t0 = MonotonicMs();
        front::RunHeadless(plain);
        double t1 = MonotonicMs();
        written = front::RunHeadless(recorded).snapshotsWritten && written;
        costs.push_back((MonotonicMs() - t1) - (t1 - t0));
    }
    fs::current_path(ScratchDir());
    if (!written) return state.SkipWithError("the GIF could not be written");
    RecordValue(GifCostMsName(r->name), MedianOf(costs));
    RecordValue(GifBytesName(r->name), FileBytes(GifPath(*r)));
}

void PngOfBusyDesktop(benchmark::State& state) {
    std::string why;
    if (!BuildBusyDesktop(&why)) return state.SkipWithError(why.c_str());
    for (auto _ : state) {
        if (!front::WriteScreenshot(PngPath())) {
            state.SkipWithError("the screenshot could not be written");
            break;
        }
    }
    RecordValue(kPngBytes, FileBytes(PngPath()));
}

// Runs a peer `runs` times and records its median time and the size of what it made.
void ProbePeer(const std::string& tool, const std::vector<std::string>& arguments, const std::string& output,
               const std::string& msName, const std::string& bytesName) {
    std::string path = Capture("command -v " + tool);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' ')) path.pop_back();
    if (path.empty()) {
        RecordMissing(msName, tool + " is not installed (tools/deps.sh bench-peers)");
        RecordMissing(bytesName, tool + " is not installed (tools/deps.sh bench-peers)");
        return;
    }
    std::vector<double> times;
    for (int run = 0; run < kPeerRuns; run++) {
        std::vector<std::string> argv{path};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        double t0 = MonotonicMs();
        Exit e = WaitForExit(Launch(argv, MemoryScratchDir(), {}, ""), kPeerTimeoutMs);
        if (!e.ended || e.exitCode != 0) {
            RecordMissing(msName, tool + " failed");
            RecordMissing(bytesName, tool + " failed");
            return;
        }
        times.push_back(MonotonicMs() - t0);
    }
    std::sort(times.begin(), times.end());
    RecordValue(msName, times[times.size() / 2]);
    RecordValue(bytesName, FileBytes(output));
}

}  // namespace

void RegisterOutputFigures() {
    for (const Recording& r : kGifRecordings)
        benchmark::RegisterBenchmark(("recording " + std::string(r.name)).c_str(), RecordingRuns, &r)
            ->Iterations(15)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPngOfBusyDesktop, PngOfBusyDesktop);
}

void ProbeOutputPeers() {
    for (const Recording& r : kGifRecordings) {
        if (FileBytes(GifPath(r)) < 0) continue;
        std::string out = RecordingDir(r) + "/gifsicle.gif";
        ProbePeer("gifsicle", {"-O3", GifPath(r), "-o", out}, out, GifsicleMsName(r.name), GifsicleBytesName(r.name));
    }
    if (FileBytes(PngPath()) >= 0) {
        std::string out = MemoryScratchDir() + "/optipng.png";
        ProbePeer("optipng", {"-o7", "-quiet", "-clobber", "-out", out, PngPath()}, out, kOptipngMs, kOptipngBytes);
    }
}

}  // namespace bench
