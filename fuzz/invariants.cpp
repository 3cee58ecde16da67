// The invariants every run of the shell must leave behind: tables, state variables and the machine in range.
#include "invariants.h"

#include <cstdio>
#include <cstdlib>

#include "base/state.h"
#include "commands/commands.h"
#include "pc/machine.h"
#include "shell/trap.h"
#include "windows/windows.h"

namespace fuzz {

namespace {

[[noreturn]] void Broken(const char* rule, double value) {
    std::fprintf(stderr, "shell invariant broken: %s (value %g)\n", rule, value);
    std::abort();
}

void Expect(bool holds, const char* rule, double value) {
    if (!holds) Broken(rule, value);
}

// The cast drops the fraction, so 2.5 becomes 2 and no longer matches. Callers test the sign or
// range first, and && then spares a negative or NaN value the conversion.
bool Whole(double v) { return v == static_cast<double>(static_cast<long long>(v)); }

}  // namespace

// Reads the state still standing in pc::M() and desk, so call it after a run and before anything
// resets them. The rules are tested in order and the first one broken ends the process, so later
// ones go unreported.
void CheckShellInvariants() {
    const pc::Machine& m = pc::M();
    Expect(m.input == nullptr, "input channel closed after the run", 0);
    Expect(NestedPassDepth() == 0, "no nested pass counted after the run", NestedPassDepth());
    Expect(m.holdDepth == 0, "no front-end hold left after the run", m.holdDepth);
    // The upper bound is exclusive here, while queueCount below may equal kQueueSize.
    Expect(m.keyCount >= 0 && m.keyCount < pc::kKeyBufferSize, "keyboard buffer within its size", m.keyCount);
    Expect(desk.queueCount >= 0 && desk.queueCount <= kQueueSize && Whole(desk.queueCount),
           "queueCount within 0..100", desk.queueCount);
    // Both ends are allowed, so with maxX at 640 a mouseX of 640 passes. The limit is read from
    // desk as the run left it, not from a constant.
    Expect(desk.mouseX >= 0 && desk.mouseX <= desk.maxX, "mouseX clamped to the screen", desk.mouseX);
    Expect(desk.mouseY >= 0 && desk.mouseY <= desk.maxY, "mouseY clamped to the screen", desk.mouseY);
    Expect(desk.mouseButtons >= 0 && desk.mouseButtons <= 7, "button mask 0..7", desk.mouseButtons);
    Expect(desk.activeWindow >= 0 && desk.activeWindow <= kWindowSlots && Whole(desk.activeWindow),
           "activeWindow a slot or 0", desk.activeWindow);
    Expect(desk.taskbarState == 0 || desk.taskbarState == 1 || desk.taskbarState == 2,
           "taskbarState 0, 1 or 2", desk.taskbarState);
    Expect(desk.menuOpen == 0 || desk.menuOpen == 1, "menuOpen 0 or 1", desk.menuOpen);
    Expect(desk.secondsCounter >= 0 && desk.secondsCounter <= 32000, "secondsCounter within 0..32000",
           desk.secondsCounter);
    // There is no upper limit, because a long run may gather any number of errors.
    Expect(desk.errorCount >= 0 && Whole(desk.errorCount), "errorCount a count", desk.errorCount);
    // The tables checked here count from 1, and a button holding 0 passes as well as one holding a
    // slot number.
    for (int k = 1; k <= kTaskbarButtons; k++)
        Expect(desk.taskbarSlots[k] >= 0 && desk.taskbarSlots[k] <= kWindowSlots, "taskbarSlots hold slots",
               desk.taskbarSlots[k]);
    for (int s = 1; s <= kWindowSlots; s++) {
        const WindowRecord* w = WindowSlot(s);
        // Layer 0 is valid; the soak run counts a window as in use only above it.
        Expect(w->layer >= 0, "window layer never negative", w->layer);
        Expect(w->shown == 0 || w->shown == 1, "window shown 0 or 1", w->shown);
    }
    for (int i = 1; i <= kLineSlots; i++) {
        const TextLineRecord* l = LineSlot(i);
        Expect(l->owner >= 0 && l->owner <= kWindowSlots, "line owner a slot or 0", l->owner);
    }
}

}  // namespace fuzz
