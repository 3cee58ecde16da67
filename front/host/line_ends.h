// Scripts saved with line feeds alone, noticed as the shell opens them: the one first-hour trap the shell itself never names.
#pragma once
#include <string>

namespace front {

// Called once for each file the shell opens that holds a line feed without a carriage
// return before more text: the shell runs such lines together into one command.
using LineEndNotice = void (*)(const std::string& file);

// From now on the machine's disk opens files as it always does (regular files only,
// without blocking) and looks at their first bytes; nullptr stops it.
void WatchLineEnds(LineEndNotice notice);

// "FILE has line feeds without carriage returns: ..., mend it with: tivora --fix FILE".
std::string LineEndWarning(const std::string& file);
// The same, short enough for a title: "LF line ends in NAME: tivora --fix NAME".
std::string LineEndTitleNote(const std::string& file);

// The file's name as a message shows it: relative to the current folder when inside it.
std::string ShownScriptPath(const std::string& path);

}  // namespace front
