// The script file reader: every item of a file becomes a queued command.
#include "commands/commands.h"

// TODO(commands)
void ReadScript(std::string_view) {}
