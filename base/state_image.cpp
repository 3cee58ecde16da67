// Copies the shell's state out to a save state's image and back, checking what comes back.
#include "base/state_image.h"

#include <cmath>
#include <cstring>

namespace {
// The ring must hold each place number once, and the head must be one of its positions.
bool RingIsSound(const CommandQueue& q) {
    if (q.head < 0 || q.head >= kQueueSize) return false;
    bool seen[kQueueSize] = {};
    for (uint8_t place : q.order) {
        if (place >= kQueueSize || seen[place]) return false;
        seen[place] = true;
    }
    return true;
}
bool Whole(double v) { return v == std::trunc(v); }

bool InRange(double v, double low, double high) { return v >= low && v <= high; }   // false for NaN

// Every value that picks a slot, a state or a count is one the shell can have made; an
// image from elsewhere (a damaged save state) could hold any bytes.
bool ValuesAreSound(const Shell& s) {
    const DesktopState& d = s.desk;
    bool ok = InRange(d.maxX, 0, 640) && InRange(d.maxY, 0, 480) && InRange(d.mouseX, 0, d.maxX) &&
              InRange(d.mouseY, 0, d.maxY) && InRange(d.mouseButtons, 0, 7) &&
              InRange(d.activeWindow, 0, kWindowSlots) && Whole(d.activeWindow) &&
              (d.taskbarState == 0 || d.taskbarState == 1 || d.taskbarState == 2) &&
              (d.menuOpen == 0 || d.menuOpen == 1) && InRange(d.secondsCounter, 0, 32000) &&
              InRange(d.errorCount, 0, 1e30) && Whole(d.errorCount) && InRange(d.queueCount, 0, kQueueSize) &&
              Whole(d.queueCount) && InRange(d.lastTick, -1e30, 1e30) && InRange(d.fileErrorFlag, -1e30, 1e30) &&
              InRange(d.menuX, -1e30, 1e30) && InRange(d.menuY, -1e30, 1e30);
    for (int k = 1; k <= kTaskbarButtons; k++) ok &= InRange(d.taskbarSlots[k], 0, kWindowSlots);
    for (const WindowRecord& w : s.windowTable) ok &= w.layer >= 0 && (w.shown == 0 || w.shown == 1);
    for (const TextLineRecord& l : s.lineTable) ok &= l.owner >= 0 && l.owner <= kWindowSlots;
    return ok;
}
}  // namespace

void CopyShellImage(unsigned char (&image)[kShellImageBytes]) { std::memcpy(image, &shell, kShellImageBytes); }

bool RestoreShellImage(const unsigned char* image, size_t size, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (size != kShellImageBytes) return refuse("the shell's state in it has another layout");
    static Shell loaded;   // not on the stack: the page's is small
    std::memcpy(&loaded, image, kShellImageBytes);
    if (!RingIsSound(loaded.commandQueue)) return refuse("its command queue is damaged");
    if (!ValuesAreSound(loaded)) return refuse("it holds values the shell could not have");
    loaded.nestedPasses = shell.nestedPasses;
    std::memcpy(&shell, &loaded, kShellImageBytes);
    return true;
}
