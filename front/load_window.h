// Loads the window's module (front/window/window_module.h) when a window is asked for.
#pragma once
#include <string>

#include "front/window/window_module.h"

namespace front {

// The window's entry points, loading the module on the first call; nullptr with one line's
// reason (the module is missing, or it or a library it needs would not load).
const WindowModule* LoadWindowModule(std::string& error);

}  // namespace front
