// The files a run reads: the event file, the command lines, the start script and the scripts it READs.
#pragma once
#include <string>
#include <vector>

namespace front {

// One file the run reads, so that no output may replace it.
struct NamedInput {
    std::string label;   // how a message names it: "--events e.txt", "the start script start.app"
    std::string path;    // "-" for standard input
};

// The run's inputs: the event file and the command lines' file when given (either may
// be "-"), the start script where the machine's disk finds it, and every script that a READ
// command names among the first items of one of these scripts (as many items as the
// command queue holds, within the first MiB; a queue's worth of scripts at most):
// the scripts the shell is known to read as it starts.
std::vector<NamedInput> RunInputs(const std::string& eventsFile, const std::string& commandsFile);

}  // namespace front
