// The window as a module the program loads only when a window is asked for, so that a
// headless run never loads SDL and the display's libraries.
#pragma once
#include <string>

#include "front/window/window.h"

namespace front {

// The module's file: beside the executable in a build folder, in PREFIX/lib/tivora once installed.
constexpr const char* kWindowModuleFile = "tivora-window.so";
// Its one exported symbol, a function returning the window's entry points.
constexpr const char* kWindowModuleEntry = "tivora_window_module";

struct WindowModule {
    int (*runWindow)(const WindowOptions& options);   // RunWindow
    std::string (*hostKeyList)();                     // HostKeyList
};

}  // namespace front

extern "C" const front::WindowModule* tivora_window_module();
