// Shell figures: the idle main-loop pass with and without the headless runner's turn, scripts whose cost per command must stay flat, and the queue at any fill.
#include <string>

#include <benchmark/benchmark.h>

#include "allocations.h"
#include "base/state.h"
#include "commands/commands.h"
#include "figures.h"
#include "front/headless/headless.h"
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

// The headless runner itself, idle from the end of start-up to the time limit: every
// service call gives the runner its turn (signals, GIF capture, events, the limit).
// An idle pass takes 1 ms of machine time, its one mouse reading, so the difference
// between two limits, divided by the milliseconds between them, is one idle pass
// with the runner's turns, start-up left out.
void IdleHeadlessRun(benchmark::State& state) {
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    front::HeadlessOptions options;
    options.untilMs = state.range(0);
    for (auto _ : state) front::RunHeadless(options);
    if (desk.queueCount != 0 || pc::M().ended) state.SkipWithError("the shell did not idle");
}

// Commands run one per main-loop pass through the chain of 90-item files, until
// `commands` have run; the queue is then emptied, untimed, for the next round.
void RunScript(benchmark::State& state, const std::string& name, const char* first, int fileItems) {
    int commands = static_cast<int>(state.range(0));
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    WriteCommandChain();
    int beeps = commands - commands / fileItems;   // every file's last item is its READ
    int64_t passLimit = 2 * int64_t{commands} + 1000;
    uint64_t before = Allocations();
    for (auto _ : state) {
        pc::M().beeps = 0;
        EnqueueCommand("NOW", first);
        int64_t passes = 0;
        while (pc::M().beeps < beeps && ++passes <= passLimit) RunMainLoopPass();
        state.PauseTiming();
        desk.queueCount = 0;
        ResetCommandQueue();
        state.ResumeTiming();
        if (passes > passLimit) {
            state.SkipWithError("the script did not run (commands not built yet?)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * commands);
    if (state.iterations() > 0) {
        double allocations = static_cast<double>(Allocations() - before);
        RecordValue(kAllocationsOf + name, allocations / static_cast<double>(state.iterations() * commands));
    }
}

void ChainedScript(benchmark::State& state) {
    RunScript(state, ScriptName(static_cast<int>(state.range(0))), "READ chain0.app", kScriptFileItems);
}
void SelfReadingScript(benchmark::State& state) { RunScript(state, kSelfReading, "READ self.app", kSelfReadingItems); }

// Taking out and running the oldest entry, then queueing one in its place, with the
// queue holding `fill` entries: the same cost at any fill. The entries are lines that
// are no command, so the interpreter does as little as it can.
void QueueAtFill(benchmark::State& state) {
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    int fill = static_cast<int>(state.range(0));
    for (int i = 0; i < fill; i++) EnqueueCommand("NOW", "no command");
    for (auto _ : state) {
        RunDueCommands();
        EnqueueCommand("NOW", "no command");
    }
    if (desk.queueCount != fill) state.SkipWithError("the queue did not keep its fill");
    desk.queueCount = 0;
    ResetCommandQueue();
}

}  // namespace

void RegisterShellFigures() {
    benchmark::RegisterBenchmark(kIdlePass, IdlePass);
    for (int64_t untilMs : {kIdleRunShortMs, kIdleRunLongMs})
        benchmark::RegisterBenchmark(IdleRunName(untilMs).c_str(), IdleHeadlessRun)->Arg(untilMs)->Unit(benchmark::kMillisecond);
    for (int n : kScriptSizes)
        benchmark::RegisterBenchmark(ScriptName(n).c_str(), ChainedScript)->Arg(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kSelfReading, SelfReadingScript)->Arg(kSelfReadingCommands)->Unit(benchmark::kMillisecond);
    for (int fill : {1, kQueueSize - 1})
        benchmark::RegisterBenchmark(QueueFillName(fill).c_str(), QueueAtFill)->Arg(fill);
}

}  // namespace bench
