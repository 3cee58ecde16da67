// A private working folder for in-process shell runs, and the files they read.
#pragma once
#include <string>
#include <string_view>

namespace fuzz {

// Creates a fresh folder under /tmp, makes it the current directory and removes it
// again when the process exits normally. Aborts when no folder can be made.
std::string EnterRunFolder(const char* prefix);

// Writes the bytes to a file of the current directory, replacing what was there.
void WriteRunFile(const char* name, std::string_view bytes);
void RemoveRunFile(const char* name);

// A script target's input as its two scripts: everything after the first mark is b.app,
// which start.app can READ; without a mark there is no b.app, so reading it fails.
constexpr std::string_view kSecondScriptMark = "\n--b.app--\n";
void WriteScripts(std::string_view input);

}  // namespace fuzz
