// Helpers of the stress and bad-input tests: whole runs that can look at the shell while it runs.
#include "support/stress_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "commands/commands.h"
#include "front/core/run.h"
#include "base/state.h"
#include "shell/trap.h"
#include "windows/windows.h"

namespace stress {

// Builds script text, runs the shell over a replay of parsed events, and counts what stands in the
// window, line and queue tables. The counting functions read the live global tables, so they
// answer both inside the look callback and after RunWatched has returned. Slots count from 1; a
// window slot is in use while its layer is above 0, a line slot while its owner is.
std::string Script(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

std::string Repeat(const std::string& line, int times) {
    std::vector<std::string> lines(static_cast<size_t>(times), line);
    return Script(lines);
}

int RunWatched(const std::string& events, int64_t untilMs, std::function<void()> look) {
    front::EventScript script;
    std::string error;
    // Events that do not parse fail the test and give -1 before the shell is started; a real run
    // gives 0 or more.
    if (!front::ParseEvents(events, "events", script, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    int deepestPass = 0;
    front::ReplayRun run;
    run.events = &script.events;
    run.untilMs = untilMs;
    run.afterEvents = [&] {
        deepestPass = std::max(deepestPass, NestedPassDepth());
        if (look) look();
    };
    front::StartShell(front::kDefaultClockSeconds);
    front::RunReplay(run);
    return deepestPass;
}

int WindowsTitled(const std::string& title) {
    int n = 0;
    for (int s = 1; s <= kWindowSlots; s++) n += WindowSlot(s)->layer > 0 && WindowSlot(s)->title.Get() == title;
    return n;
}

int WindowsInUse() {
    int n = 0;
    for (int s = 1; s <= kWindowSlots; s++) n += WindowSlot(s)->layer > 0;
    return n;
}

std::vector<std::string> LinesOf(int slot) {
    std::vector<std::string> texts;
    for (int i = 1; i <= kLineSlots; i++)
        if (LineSlot(i)->owner == slot) texts.push_back(LineSlot(i)->text.Get());
    return texts;
}

int LinesReading(const std::string& text) {
    int n = 0;
    for (int i = 1; i <= kLineSlots; i++) n += LineSlot(i)->owner > 0 && LineSlot(i)->text.Get() == text;
    return n;
}

int QueuedCommands(const std::string& text) {
    int n = 0;
    // Only places 1 to queueCount are looked at, and a command waiting twice counts twice.
    for (int p = 1; p <= desk.queueCount; p++) n += QueueSlot(p)->command.Get() == text;
    return n;
}

}  // namespace stress
