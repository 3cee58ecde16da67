// The shell state's parts and their fields by name, in the dump's order: what every dump writer walks.
#pragma once
#include "base/state.h"

// Each list binds its record's members by position, so a member added to a record and
// not named here stops the build (the binding's count no longer matches). A field is
// given to `field(name, value)` as the record holds it: a number (double, float or
// int16_t), a FixedText, or the taskbar's slot table (whose slot 0 is unused).
template <class Field>
void VisitFields(const DesktopState& d, Field&& field) {
    const auto& [maxX, maxY, mouseX, mouseY, mouseButtons, activeWindow, taskbarState, taskbarSlots, secondsCounter,
                 lastTick, menuOpen, menuX, menuY, fileErrorFlag, errorCount, queueCount] = d;
    field("maxX", maxX);
    field("maxY", maxY);
    field("mouseX", mouseX);
    field("mouseY", mouseY);
    field("mouseButtons", mouseButtons);
    field("activeWindow", activeWindow);
    field("taskbarState", taskbarState);
    field("taskbarSlots", taskbarSlots);
    field("secondsCounter", secondsCounter);
    field("lastTick", lastTick);
    field("menuOpen", menuOpen);
    field("menuX", menuX);
    field("menuY", menuY);
    field("fileErrorFlag", fileErrorFlag);
    field("errorCount", errorCount);
    field("queueCount", queueCount);
}

template <class Field>
void VisitFields(const WindowRecord& w, Field&& field) {
    const auto& [left, top, height, width, layer, shown, title, nextLineY] = w;
    field("left", left);
    field("top", top);
    field("height", height);
    field("width", width);
    field("layer", layer);
    field("shown", shown);
    field("title", title);
    field("nextLineY", nextLineY);
}

template <class Field>
void VisitFields(const TextLineRecord& l, Field&& field) {
    const auto& [dx, dy, colour, text, owner] = l;
    field("dx", dx);
    field("dy", dy);
    field("colour", colour);
    field("text", text);
    field("owner", owner);
}

template <class Field>
void VisitFields(const QueueEntry& e, Field&& field) {
    const auto& [command, due] = e;
    field("command", command);
    field("due", due);
}

// How many entries wait in the queue, as a count of positions the table holds.
inline int WaitingEntries(const Shell& s) {
    int waiting = 0;
    while (waiting < kQueueSize && waiting + 1 <= s.desk.queueCount) waiting++;
    return waiting;
}

// The parts as the dump shows them: `part.Object(name, record)` for the desktop's state
// and `part.Records(name, count, at)` for a table, whose record i (0-based) is at(i); the
// queue is shown as its waiting entries, oldest first. The trap's nesting is no part of
// the dump: it mirrors the call stack, and is 0 whenever a dump is written between passes.
template <class Part>
void VisitParts(const Shell& s, Part&& part) {
    // Bound only to hold the count of parts; the lambdas read the parts through s, since
    // the page's compiler cannot capture a binding.
    [[maybe_unused]] const auto& [deskPart, windowTable, lineTable, commandQueue, nestedPasses] = s;
    part.Object("state", s.desk);
    part.Records("windows", kWindowSlots, [&s](int i) -> const WindowRecord& { return s.windowTable[i]; });
    part.Records("lines", kLineSlots, [&s](int i) -> const TextLineRecord& { return s.lineTable[i]; });
    part.Records("queue", WaitingEntries(s), [&s](int i) -> const QueueEntry& { return s.commandQueue.At(i + 1); });
}
