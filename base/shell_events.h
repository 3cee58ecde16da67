// What the shell does, as events a front end may be told of: windows, lines, the menu, the taskbar, the queue.
#pragma once
#include <cstdint>
#include <string_view>

#include "base/numbers.h"

// Raised where the shell itself changes, so a front end learns of it without reading
// pictures. The shell's folders cannot reach a front end, so the events go to one sink, a
// plain function a front end installs; with none installed a raise is a null check and
// nothing is built.
enum class ShellEventKind : uint8_t {
    WindowOpened,      // slot, text = title; numbers left, top, width, height
    WindowClosed,      // slot, text = title
    WindowMinimised,   // slot, text = title
    WindowRestored,    // slot, text = title
    WindowMaximised,   // slot, text = title; numbers left, top, width, height
    WindowRaised,      // slot, text = title
    WindowMoved,       // slot; numbers left, top
    LineSaid,          // slot, text
    MenuOpened,        // numbers left, top
    MenuClosed,
    MenuChosen,        // text = the item's label
    TaskbarShown,
    TaskbarHidden,
    TaskbarPinned,
    TaskbarUnpinned,
    CommandQueued,     // text = the command; due: "NOW" (dueNow) or the seconds counter's value (numbers[0])
    CommandStarted,    // text = the command line as the keyword tests see it
    CommandDropped,    // text = the command, reason
    Error,             // text = the command that was running ("" outside one), numbers[0] = the count
    Beep,
    LogoStarted,
    LogoEnded,
    Shutdown,
};
constexpr int kShellEventKinds = static_cast<int>(ShellEventKind::Shutdown) + 1;

// The event's name as front ends write it ("window-opened").
const char* ShellEventName(ShellEventKind kind);

// Small and fixed, so that raising one allocates nothing.
struct ShellEvent {
    ShellEventKind kind = ShellEventKind::Beep;
    int64_t timeUs = 0;            // the machine's time
    int slot = 0;                  // the window's slot, where the kind has one
    double numbers[4] = {};        // as the kind says
    bool dueNow = false;           // CommandQueued
    const char* reason = "";       // CommandDropped: a fixed text
    Text255 text;
};

using ShellEventSink = void (*)(const ShellEvent& event);
// Installs the sink (nullptr: none); it stays until the next call.
void SetShellEventSink(ShellEventSink sink);

namespace shell_events_detail {
extern ShellEventSink sink;
}
// Whether anything listens: callers that must gather fields first ask before they do.
inline bool ShellEventsWanted() { return shell_events_detail::sink != nullptr; }

// The raises: each stamps the machine's time and hands the event to the sink, if any.
void RaiseShellEvent(ShellEventKind kind);
void RaiseShellEvent(ShellEventKind kind, int slot, std::string_view text);
void RaiseShellEventAt(ShellEventKind kind, int slot, std::string_view text, double a, double b, double c = 0,
                       double d = 0);
void RaiseShellEvent(ShellEvent& event);
