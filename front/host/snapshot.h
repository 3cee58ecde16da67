// Snapshots of the machine for users and tools: the screen as a palette PNG, the state as JSON.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace front {

// The 640 x 480 screen as a PNG whose 16-entry palette is the machine's, so that each
// pixel's palette index is its colour number. The pointer is never part of it.
// Each writer is whole or nothing (see output_file.h); on failure error, when given, says why.
bool WriteScreenshot(const std::string& path, std::string* error = nullptr);

// Every variable and table of the shell, texts as read back, numbers as numbers: the
// dump's text (state_json.h) as a JSON value, for the programs that look into it.
nlohmann::ordered_json StateDump();
bool WriteDump(const std::string& path, std::string* error = nullptr);

// Bytes written whole to path, or nothing changed there.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace front
