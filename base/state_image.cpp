// Copies the shell's state out to a save state's image and back, checking what comes back.
#include "base/state_image.h"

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
    loaded.nestedPasses = shell.nestedPasses;
    std::memcpy(&shell, &loaded, kShellImageBytes);
    return true;
}
