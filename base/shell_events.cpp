// The shell's one event sink, and the event names every front end writes.
#include "base/shell_events.h"

#include "pc/machine.h"

namespace shell_events_detail {
ShellEventSink sink = nullptr;
}  // namespace shell_events_detail

namespace {
constexpr const char* kNames[kShellEventKinds] = {
    "window-opened", "window-closed", "window-minimised", "window-restored", "window-maximised",
    "window-raised", "window-moved",  "line-said",        "menu-opened",     "menu-closed",
    "menu-chosen",   "taskbar-shown", "taskbar-hidden",   "taskbar-pinned",  "taskbar-unpinned",
    "command-queued", "command-started", "command-dropped", "error",         "beep",
    "logo-started",  "logo-ended",    "shutdown",
};
}  // namespace

const char* ShellEventName(ShellEventKind kind) {
    int k = static_cast<int>(kind);
    return k >= 0 && k < kShellEventKinds ? kNames[k] : "";
}

void SetShellEventSink(ShellEventSink s) { shell_events_detail::sink = s; }

void RaiseShellEvent(ShellEvent& event) {
    if (!shell_events_detail::sink) return;
    event.timeUs = pc::M().timeUs;
    shell_events_detail::sink(event);
}

void RaiseShellEvent(ShellEventKind kind) {
    if (!shell_events_detail::sink) return;
    ShellEvent e;
    e.kind = kind;
    RaiseShellEvent(e);
}

void RaiseShellEvent(ShellEventKind kind, int slot, std::string_view text) {
    if (!shell_events_detail::sink) return;
    ShellEvent e;
    e.kind = kind;
    e.slot = slot;
    e.text.Set(text);
    RaiseShellEvent(e);
}

void RaiseShellEventAt(ShellEventKind kind, int slot, std::string_view text, double a, double b, double c, double d) {
    if (!shell_events_detail::sink) return;
    ShellEvent e;
    e.kind = kind;
    e.slot = slot;
    e.text.Set(text);
    e.numbers[0] = a;
    e.numbers[1] = b;
    e.numbers[2] = c;
    e.numbers[3] = d;
    RaiseShellEvent(e);
}
