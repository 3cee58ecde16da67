// Shell figures: the idle main-loop pass alone and in the headless runner, scripts whose cost per command must stay flat, and the queue at any fill.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "allocations.h"
#include "base/state.h"
#include "commands/commands.h"
#include "figures.h"
#include "front/headless/headless.h"
#include "front/host/trace.h"
#include "pc/machine.h"
#include "results.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "workload.h"

namespace bench {

namespace {

// The figures below compare runs of different lengths or fills with one another. Timed
// apart, seconds apart, they would compare the machine's load at those moments as much as
// the runs (other work on a shared machine changed these timings by half within a minute),
// so they are timed in turns: round after round, each run once (or as often as makes its
// share of the round alike), and each figure is its median over the rounds.
double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// An idle main-loop pass, in turns: the shell alone (PollMouse, ServiceQueue and PollKey
// with nothing to do: the pointer still, no button, no key, an empty queue, the taskbar
// hidden, and no front end taking its turn), and the headless runner itself, idle from
// the end of start-up to a time limit, every service call giving the runner its turn
// (signals, GIF capture, events, the limit). An idle pass takes 1 ms of machine time, its
// one mouse reading, so the difference between two limits, divided by the milliseconds
// between them, is one idle pass with the runner's turns, start-up left out.
void IdlePasses(benchmark::State& state) {
    constexpr int kAlonePasses = 100000;
    front::HeadlessOptions shortRun, longRun;
    shortRun.untilMs = kIdleRunShortMs;
    longRun.untilMs = kIdleRunLongMs;
    std::vector<double> alone, inRunner;
    uint64_t allocations = 0;
    for (auto _ : state) {
        std::string why;
        if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
        uint64_t before = Allocations();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kAlonePasses; i++) {
            PollMouse();
            ServiceQueue();
            benchmark::DoNotOptimize(PollKey());
        }
        alone.push_back(SecondsSince(t0) / kAlonePasses);
        allocations += Allocations() - before;
        t0 = std::chrono::steady_clock::now();
        front::RunHeadless(shortRun);
        double shortSeconds = SecondsSince(t0);
        t0 = std::chrono::steady_clock::now();
        front::RunHeadless(longRun);
        inRunner.push_back((SecondsSince(t0) - shortSeconds) / static_cast<double>(kIdleRunLongMs - kIdleRunShortMs));
        if (desk.queueCount != 0 || pc::M().ended) return state.SkipWithError("the shell did not idle");
    }
    RecordValue(kIdlePass, MedianOf(alone));
    RecordValue(kIdleRunPass, MedianOf(inRunner));
    RecordValue(kAllocationsOf + kIdlePass, static_cast<double>(allocations) / (kAlonePasses * alone.size()));
}

// A script from `first`, one command per main-loop pass, until `commands` have run, the
// last BEEP of a file; the queue is then emptied for the next go, untimed. Returns the
// seconds, or a negative number when the script did not run.
double RunScriptOnce(const char* first, int fileItems, int commands) {
    int beeps = (commands + 1) / fileItems * (fileItems - 1);   // every file's last item is its READ
    int64_t passLimit = 2 * int64_t{commands} + 1000, passes = 0;
    pc::M().beeps = 0;
    auto t0 = std::chrono::steady_clock::now();
    EnqueueCommand("NOW", first);
    while (pc::M().beeps < beeps && ++passes <= passLimit) RunOnePassThenPollKey();
    double seconds = SecondsSince(t0);
    desk.queueCount = 0;
    shell.commandQueue = CommandQueue{};
    return passes > passLimit ? -1 : seconds;
}

// The chained scripts of about 1k, 10k and 100k commands and the self-reading script,
// in turns, each about 100k commands a round: seconds per command.
void Scripts(benchmark::State& state) {
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    WriteCommandChain();
    struct Case {
        std::string name;
        const char* first;
        int fileItems, commands, goes;
        std::vector<double> perCommand;
        bool traced = false;
    };
    std::vector<Case> cases;
    for (int n : kScriptSizes)
        cases.push_back({ScriptName(n), "READ chain0.app", kScriptFileItems, ScriptCommands(n), kScriptSizes[2] / n, {}});
    cases.push_back({kSelfReading, "READ self.app", kSelfReadingItems, kSelfReadingCommands,
                     kScriptSizes[2] / kSelfReadingCommands, {}});
    cases.push_back({kTracedScript, "READ chain0.app", kScriptFileItems, ScriptCommands(kScriptSizes[1]),
                     kScriptSizes[2] / kScriptSizes[1], {}, true});
    uint64_t before = Allocations();
    double commandsRun = 0;
    for (auto _ : state) {
        for (Case& c : cases) {
            double seconds = 0;
            // The trace's file is opened and put in place untimed; its lines and their writes are timed.
            if (c.traced && !front::StartTrace(kTraceFile, &why)) return state.SkipWithError(why.c_str());
            for (int go = 0; go < c.goes; go++) {
                double t = RunScriptOnce(c.first, c.fileItems, c.commands);
                if (t < 0) return state.SkipWithError("the script did not run (commands not built yet?)");
                seconds += t;
            }
            if (c.traced && !front::FinishTrace(&why)) return state.SkipWithError(why.c_str());
            if (c.traced) std::remove(kTraceFile);
            c.perCommand.push_back(seconds / (static_cast<double>(c.goes) * c.commands));
            commandsRun += static_cast<double>(c.goes) * c.commands;
        }
    }
    for (const Case& c : cases) RecordValue(c.name, MedianOf(c.perCommand));
    RecordValue(kAllocationsOf + "scripts", static_cast<double>(Allocations() - before) / commandsRun);
}

// Taking out and running the oldest entry, then queueing one in its place, with the
// queue holding 1 or 99 entries, in turns: the same cost at any fill. The entries are
// lines that are no command, so the interpreter does as little as it can.
void QueueAtFills(benchmark::State& state) {
    std::string why;
    if (!StartShell("", &why)) return state.SkipWithError(why.c_str());
    constexpr int kFills[] = {1, kQueueSize - 1};
    constexpr int kOperations = 20000;
    std::vector<double> perOperation[2];
    for (auto _ : state) {
        for (int k = 0; k < 2; k++) {
            while (desk.queueCount < kFills[k]) EnqueueCommand("NOW", "no command");
            while (desk.queueCount > kFills[k]) RunDueCommands();
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kOperations; i++) {
                RunDueCommands();
                EnqueueCommand("NOW", "no command");
            }
            perOperation[k].push_back(SecondsSince(t0) / kOperations);
            if (desk.queueCount != kFills[k]) return state.SkipWithError("the queue did not keep its fill");
        }
    }
    desk.queueCount = 0;
    shell.commandQueue = CommandQueue{};
    for (int k = 0; k < 2; k++) RecordValue(QueueFillName(kFills[k]), MedianOf(perOperation[k]));
}

}  // namespace

void RegisterShellFigures() {
    // Rounds taken in turns: a fixed number each, one repetition.
    benchmark::RegisterBenchmark("idle passes", IdlePasses)->Iterations(15)->Repetitions(1);
    benchmark::RegisterBenchmark("scripts", Scripts)->Iterations(9)->Repetitions(1);
    benchmark::RegisterBenchmark("queue at fills", QueueAtFills)->Iterations(25)->Repetitions(1);
}

}  // namespace bench
