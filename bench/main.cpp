// tivora_bench: runs every benchmark and probe, then prints the one table of figures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "probe/probes.h"
#include "results.h"
#include "table.h"

namespace {

const char kUsage[] =
    "usage: tivora_bench [--no-window] [--no-probes] [--exe PATH] [--window-env NAME=VALUE]... [--benchmark_...]\n"
    "  Runs every figure and prints one table (Markdown) with its floor or anchor, ratio and goal.\n"
    "  --no-window       skip the window figures (they need Xvfb and xdotool)\n"
    "  --no-probes       skip every figure that runs the executable\n"
    "  --exe PATH        the tivora executable to probe (default: the one built beside this program)\n"
    "  --window-env E    an environment entry for the window's process, e.g. SDL_RENDER_DRIVER=software\n"
    "  --benchmark_...   Google Benchmark's own flags (defaults: 5 repetitions, 0.1 s each after 0.2 s unmeasured; the median counts)\n";

// Enough repetitions for a stable median on a shared machine, short enough for a
// whole run in about a minute. Each figure first runs a while unmeasured: on a virtual
// machine the first few tenths of a second of a fresh process ran up to 1.7x slower, so
// whichever figure came first was measured slow. Flags given on the command line come
// later and win.
const char* const kDefaultFlags[] = {"--benchmark_repetitions=5", "--benchmark_min_time=0.1",
                                     "--benchmark_min_warmup_time=0.2"};

}  // namespace

int main(int argc, char** argv) {
    bool window = true, probes = true;
    std::vector<std::string> windowEnv;
    std::string exe = TIVORA_BENCH_EXE;
    std::vector<char*> args{argv[0]};
    for (const char* flag : kDefaultFlags) args.push_back(const_cast<char*>(flag));
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--no-window") == 0) {
            window = false;
        } else if (std::strcmp(argv[i], "--no-probes") == 0) {
            probes = window = false;
        } else if (std::strcmp(argv[i], "--exe") == 0 && i + 1 < argc) {
            exe = argv[++i];
        } else if (std::strcmp(argv[i], "--window-env") == 0 && i + 1 < argc) {
            windowEnv.push_back(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bench::RegisterScreenFigures();
    bench::RegisterShellFigures();
    bench::RegisterOutputFigures();
    bench::RegisterStateFigures();
    bench::Collector collector;
    std::fprintf(stderr, "tivora_bench: the drawing and shell figures...\n");
    benchmark::RunSpecifiedBenchmarks(&collector);
    if (probes) {
        std::fprintf(stderr, "tivora_bench: the headless executable...\n");
        bench::ProbeHeadless(exe, TIVORA_BENCH_SPAWN_PROBE);
        std::fprintf(stderr, "tivora_bench: gifsicle and optipng on the same outputs...\n");
        bench::ProbeOutputPeers();
    }
    if (window) {
        std::fprintf(stderr, "tivora_bench: the window and its minimal SDL2 peer under Xvfb (about 50 s)...\n");
        bench::ProbeWindow(exe, TIVORA_BENCH_MINIMAL_WINDOW, TIVORA_BENCH_PRESENT_PROBE, windowEnv);
    }
    bench::PrintTable(stdout);
    benchmark::Shutdown();
    return 0;
}
