// The command interpreter: eleven keywords, whole-line and prefix matched.
#include "commands/commands.h"

// TODO(commands)
void ExecuteCommand(std::string_view) {}
