// Shell figures: one idle main-loop pass, and chained scripts whose cost per command must stay flat.
#include <string>

#include <benchmark/benchmark.h>

#include "allocations.h"
#include "base/state.h"
#include "commands/commands.h"
#include "figures.h"
#include "pc/machine.h"
#include "results.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "workload.h"

namespace bench {

namespace {

// PollMouse, ServiceQueue and PollKey with nothing to do: the pointer still, no button,
// no key, an empty queue, the taskbar hidden, and no front end taking its turn.
void IdlePass(benchmark::State& state) {
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    constexpr int kCountedPasses = 10000;
    uint64_t before = Allocations();
    for (int i = 0; i < kCountedPasses; i++) {
        PollMouse();
        ServiceQueue();
        PollKey();
    }
    double allocations = static_cast<double>(Allocations() - before) / kCountedPasses;
    RecordValue(kAllocationsOf + "idle pass", allocations);
    for (auto _ : state) {
        PollMouse();
        ServiceQueue();
        benchmark::DoNotOptimize(PollKey());
    }
}

// The whole chain, one command per main-loop pass, from the first READ until the last
// BEEP has sounded and the queue is empty.
void Script(benchmark::State& state) {
    int commands = static_cast<int>(state.range(0));
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    int beeps = WriteCommandChain(commands);
    int64_t passLimit = 2 * int64_t{commands} + 1000;
    uint64_t before = Allocations();
    for (auto _ : state) {
        pc::M().beeps = 0;
        EnqueueCommand("NOW", "READ chain0.app");
        int64_t passes = 0;
        while (pc::M().beeps < beeps || desk.queueCount > 0) {
            RunMainLoopPass();
            if (++passes > passLimit) break;
        }
        if (passes > passLimit) {
            state.SkipWithError("the chained script did not run (commands not built yet?)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * commands);
    if (state.iterations() > 0) {
        double allocations = static_cast<double>(Allocations() - before);
        RecordValue(kAllocationsOf + "script " + std::to_string(commands),
                    allocations / static_cast<double>(state.iterations() * commands));
    }
}

}  // namespace

void RegisterShellFigures() {
    benchmark::RegisterBenchmark("idle pass", IdlePass);
    for (int n : kScriptSizes)
        benchmark::RegisterBenchmark(("script " + std::to_string(n)).c_str(), Script)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
