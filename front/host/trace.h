// The trace: every shell event of a run as a line of JSON, written to a file or standard output.
#pragma once
#include <string>

namespace front {

// Opens the file's temporary (standard output for "-") and starts listening to the
// shell's events; false with the reason when it cannot be written.
bool StartTrace(const std::string& path, std::string* error = nullptr);
// Stops listening, writes what is left and puts the file in place of the target; false,
// with the reason, when a write failed, which leaves the target as it was.
bool FinishTrace(std::string* error = nullptr);
bool TraceRunning();

}  // namespace front
