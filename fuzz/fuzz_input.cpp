// Fuzz target: arbitrary bytes become mouse readings, button masks and keys over three virtual seconds on a prepared desktop.
#include <cstddef>
#include <cstdint>

#include "front/headless/headless.h"
#include "input_events.h"
#include "invariants.h"
#include "run_folder.h"

namespace {
// A desktop with something under every gesture: five windows (two overlapping at the
// top-left corner, one far right and partly off the screen), lines, and the taskbar.
constexpr const char* kDesktopScript =
    "CREATEWINDOW Notes\r\n"
    "SAYIN 2 First line of notes\r\n"
    "SAYIN 2 Second line\r\n"
    "SAY Input is being fuzzed\r\n"
    "MSGBOX\r\n"
    "SAY A long message box that reaches past the right and left edges of the screen\r\n"
    "SHOWBAR\r\n";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterRunFolder("tivora-fuzz-input");
    fuzz::WriteRunFile("start.app", kDesktopScript);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    front::HeadlessOptions options;
    options.script = fuzz::DecodeInputEvents(data, size);
    options.untilMs = fuzz::kInputRunMs;
    front::RunHeadless(options);
    fuzz::CheckShellInvariants();
    return 0;
}
