// Helpers of the stress and bad-input tests: whole runs that can look at the shell while it runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/commands.h"
#include "front/common/run.h"
#include "front/headless/events.h"
#include "pc/machine.h"
#include "shell/shell.h"
#include "shell/trap.h"
#include "windows/windows.h"

namespace stress {

// Script lines with the CR LF line ends that script files use.
inline std::string Script(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

inline std::string Repeat(const std::string& line, int times) {
    std::vector<std::string> lines(static_cast<size_t>(times), line);
    return Script(lines);
}

struct Watch {
    front::EventScript script;
    size_t next = 0;
    int64_t untilUs = 0;
    std::function<void()> look;   // called at every service call, after the due events
    int deepestPass = 0;          // the deepest nesting of passes seen
};

inline Watch& CurrentWatch() {
    static Watch watch;
    return watch;
}

// The headless runner's turn, plus a look at the shell on every service call.
inline void WatchedTurn() {
    Watch& w = CurrentWatch();
    const int64_t now = pc::M().timeUs;
    if (NestedPassDepth() > w.deepestPass) w.deepestPass = NestedPassDepth();
    while (w.next < w.script.events.size() && front::EventIsDue(w.script.events[w.next], now))
        front::ApplyInputEvent(w.script.events[w.next++]);
    if (w.look) w.look();
    if (now >= w.untilUs) throw pc::MachineStopped{};
}

// A whole run of the shell from a fresh machine, in the current directory (whose files
// the caller has written), as the headless runner makes it, for mouse and key events.
// Returns the deepest nesting of passes that the run reached.
inline int RunWatched(const std::string& events, int64_t untilMs, std::function<void()> look = {}) {
    Watch& w = CurrentWatch();
    w = Watch{};
    std::string error;
    if (!front::ParseEvents(events, "events", w.script, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    w.untilUs = untilMs * 1000;
    w.look = std::move(look);
    pc::ResetMachine(12 * 3600.0);
    ResetShell();
    front::RunShell(WatchedTurn);
    return w.deepestPass;
}

inline int WindowsTitled(const std::string& title) {
    int n = 0;
    for (int s = 1; s <= kWindowSlots; s++) n += WindowSlot(s)->layer > 0 && WindowSlot(s)->title.Get() == title;
    return n;
}

inline int WindowsInUse() {
    int n = 0;
    for (int s = 1; s <= kWindowSlots; s++) n += WindowSlot(s)->layer > 0;
    return n;
}

// The texts of the lines that a window slot owns, in line-table order.
inline std::vector<std::string> LinesOf(int slot) {
    std::vector<std::string> texts;
    for (int i = 1; i <= kLineSlots; i++)
        if (LineSlot(i)->owner == slot) texts.push_back(LineSlot(i)->text.Get());
    return texts;
}

inline int LinesReading(const std::string& text) {
    int n = 0;
    for (int i = 1; i <= kLineSlots; i++) n += LineSlot(i)->owner > 0 && LineSlot(i)->text.Get() == text;
    return n;
}

inline int QueuedCommands(const std::string& text) {
    int n = 0;
    for (int p = 1; p <= desk.queueCount; p++) n += QueueSlot(p)->command.Get() == text;
    return n;
}

}  // namespace stress
