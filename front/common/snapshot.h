// Snapshots of the machine for users and tools: the screen as a palette PNG, the state as JSON.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace front {

// The 640 x 480 screen as a PNG whose 16-entry palette is the machine's, so that each
// pixel's palette index is its colour number. The pointer is never part of it.
bool WriteScreenshot(const std::string& path);

// Every variable and table of the shell, texts as read back, numbers as numbers.
nlohmann::ordered_json StateDump();
bool WriteDump(const std::string& path);

}  // namespace front
