// State files on the host: read by the input rules every outside file follows, written whole or not at all.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "front/core/state_file.h"

namespace front {

// Reads and checks a state file: a regular file only, opened without blocking, at most
// kMostStateBytes. False with one line naming the file and saying why it cannot be resumed.
bool ReadStateFile(const std::string& path, std::unique_ptr<SavedState>& state, std::string& error);

// True for a name ending in ".tivstate", in any case: a state, where a script could stand.
bool IsStateName(const std::string& name);

// The state of the moment now (state_keeper.h) written whole to path; false with the reason.
bool WriteStateFile(const std::string& path, int64_t momentMs, std::string* error = nullptr);

}  // namespace front
