// The dry run: a headless run's own procedure, its disk served from memory, its queue watched entry by entry.
#include "checker/dry_run.h"

#include <cstdio>
#include <deque>
#include <map>

#include "base/numbers.h"
#include "base/state.h"
#include "commands/language.h"
#include "commands/watch.h"
#include "front/core/memory_file.h"
#include "front/core/run.h"
#include "pc/machine.h"

namespace front::check {

namespace {

constexpr float kHundredthError = 100;   // the error trap's warning comes with this error

struct Waiting {
    ItemRef from;
    std::string text;   // as queued: cut to 255, trailing blanks removed
};

// The run in progress; the machine's hooks are plain procedures, so it lives here.
struct Trace {
    const OpenScript* open = nullptr;
    const ScriptText* text = nullptr;
    const ScriptFails* fails = nullptr;
    const CommandStarted* started = nullptr;
    DryRunResult result;
    bool startOpened = false;
    ItemRef reading;                    // the reading whose items are being queued
    std::map<int, int> readings;        // how often each script was opened
    std::deque<Waiting> queue;          // mirrors the command queue: every entry is "NOW", so it is first in, first out
    std::vector<ItemRef> running;       // the commands running, the innermost last
    bool anyStarted = false;
    bool cut = false;
    bool hardCut = false;
};
Trace* trace = nullptr;

// The first file the shell opens is start-up's "READ start.app": the script being checked.
FILE* OpenScriptFile(const char* name) {
    Trace& t = *trace;
    int script = 0;
    if (t.startOpened) script = (*t.open)(name);
    t.startOpened = true;
    if (script < 0) return nullptr;
    int reading = ++t.readings[script];
    if (reading > kMostReadings) {
        t.cut = true;
        t.result.end = DryRunEnd::LoopCut;
    }
    // Commands that run one inside another (the minimise fall's passes) may never leave
    // nothing running: one reading more, and the run stops wherever it is.
    if (reading > kMostReadings + 1) t.hardCut = true;
    t.reading = ItemRef{script, reading, 0};
    if ((*t.fails)(script)) return OpenFailingFile((*t.text)(script));
    return OpenMemoryFile((*t.text)(script));
}

// While the input channel is open, the script reader is queueing the items it reads;
// any other entry the shell queues itself.
void Queued(std::string_view command, bool kept) {
    Trace& t = *trace;
    ItemRef from;
    if (pc::M().input) {
        from = t.reading;
        t.reading.item++;
    } else if (!t.result.hundredthError && desk.errorCount >= kHundredthError) {
        t.result.hundredthError = true;
        if (!t.running.empty()) t.result.hundredthErrorBy = t.running.back();
    }
    if (!kept) {
        std::vector<Dropped>& d = t.result.dropped;
        if (!from.IsItem()) return;
        if (d.empty() || d.back().first.script != from.script || d.back().first.reading != from.reading)
            d.push_back(Dropped{from, 0});
        d.back().count++;
        return;
    }
    Text255 field;
    field.Set(command);
    t.queue.push_back(Waiting{from, field.Get()});
}

void Started(std::string_view line) {
    Trace& t = *trace;
    t.anyStarted = true;
    ItemRef from;
    if (t.queue.empty() || t.queue.front().text != line) t.result.tracked = false;
    if (!t.queue.empty()) {
        from = t.queue.front().from;
        t.queue.pop_front();
    }
    t.running.push_back(from);
    if (line == kShutdown) t.result.shutdownBy = from;
    if (from.IsItem()) (*t.started)(from, line);
}

void Finished() {
    Trace& t = *trace;
    if (!t.running.empty()) t.running.pop_back();
}

// The front end's turn: the run ends once nothing runs and nothing waits, since without
// input nothing more can happen; a loop ends once a script is read once more than the
// limit and nothing runs; anything else at the time limit.
void Turn() {
    Trace& t = *trace;
    if (t.hardCut || (t.cut && t.running.empty())) throw pc::MachineStopped{};   // the command that read once too often has ended
    if (pc::M().timeUs >= kDryRunLimitMs * 1000) {
        t.result.end = DryRunEnd::TimeLimit;
        throw pc::MachineStopped{};
    }
    if (t.anyStarted && t.running.empty() && desk.queueCount == 0) throw pc::MachineStopped{};
}

// The machine's hooks for as long as the run lasts, however it is left.
struct Hooks {
    explicit Hooks(Trace& t) {
        trace = &t;
        pc::SetDiskHook(OpenScriptFile);
        WatchCommands(CommandWatch{Queued, Started, Finished});
    }
    ~Hooks() {
        pc::SetDiskHook(nullptr);
        WatchCommands(CommandWatch{});
        trace = nullptr;
    }
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
};

}  // namespace

DryRunResult RunDry(const OpenScript& open, const ScriptText& text, const ScriptFails& fails, const CommandStarted& started) {
    Trace t;
    t.open = &open;
    t.text = &text;
    t.fails = &fails;
    t.started = &started;
    {
        Hooks hooks(t);
        StartShell(kDefaultClockSeconds);
        RunShell(Turn);
    }
    if (pc::M().ended) t.result.end = DryRunEnd::ProgramEnded;
    for (const Waiting& w : t.queue)
        if (w.from.IsItem()) t.result.waiting.push_back(w.from);
    t.result.endMs = pc::M().timeUs / 1000;
    return t.result;
}

}  // namespace front::check
