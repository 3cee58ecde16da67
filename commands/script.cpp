// The script file reader: every item of a file becomes a queued command.
#include <string>

#include "commands/commands.h"
#include "screen/screen.h"

namespace {
constexpr const char* kNotFoundText = "SAY File not found: ";
}  // namespace

void FlagFailure() { desk.fileErrorFlag = 1; }

// The error trap sets fileErrorFlag (FlagFailure), so clearing it just before a step tells
// afterwards whether that step failed. A failed read is trapped once and ends the
// reading (the channel then reads as ended); nothing is queued for it.
void ReadScript(std::string_view name) {
    std::string fileName(name);
    desk.fileErrorFlag = 0;
    OpenInputFile(fileName);
    if (desk.fileErrorFlag == 1) {
        EnqueueCommand("NOW", kNotFoundText + fileName);
        return;
    }
    while (!AtEndOfInput()) {
        desk.fileErrorFlag = 0;
        std::string item = ReadInputItem();
        if (desk.fileErrorFlag == 1) continue;
        EnqueueCommand("NOW", item);
    }
    CloseInputFile();
}
