// The window module's entry: hands the loading program the window's entry points.
#include "front/window/window_module.h"

extern "C" const front::WindowModule* tivora_window_module() {
    static const front::WindowModule module{front::RunWindow, front::HostKeyList};
    return &module;
}
