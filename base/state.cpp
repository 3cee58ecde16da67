// The one instance of the shell's state, and the state as loaded that a reset copies back.
#include "base/state.h"

#include <cstring>

namespace {
// Made at build time, padding included, so that a reset leaves the very bytes of a fresh
// start and a save state of a fresh shell is the same whatever ran before.
constinit const Shell kShellAsLoaded{};
}  // namespace

constinit Shell shell{};

void ResetShellState() { std::memcpy(&shell, &kShellAsLoaded, sizeof shell); }
