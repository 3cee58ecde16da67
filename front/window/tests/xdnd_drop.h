// A test's file manager: drops a file on a window by the XDND protocol, as a desktop's file manager does.
#pragma once
#include <string>

namespace xsession {

// Drags the file at path (absolute) onto the window at its point (x, y) and drops it, on
// the given display. True once the window has said it finished with the drop; false, with
// the step that failed, when it refused it or did not answer within a few seconds. taken,
// when given, is set to what the finish said: whether the window took the file. A
// window that names a proxy (XdndProxy) gets its messages through it.
bool DropFile(const std::string& display, const std::string& windowId, const std::string& path, int x, int y,
              std::string& error, bool* taken = nullptr);

}  // namespace xsession
