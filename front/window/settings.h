// What the window keeps between runs: scale, fit and full screen, in a small file in the XDG config folder.
#pragma once
#include <optional>
#include <string>

#include "front/window/fit.h"

namespace front {

constexpr const char* kSettingsFile = "tivora/window.ini";   // under $XDG_CONFIG_HOME or ~/.config

// A value the file does not hold (or holds badly) is left to the window's default.
struct WindowSettings {
    int scale = 0;                  // 0: the largest whole number that fits the display
    std::optional<Fit> fit;
    std::optional<bool> fullscreen;
};

// "key = value" lines; blank lines, "#" and ";" comments, "[section]" lines and unknown
// keys are passed over, as is a value out of range.
WindowSettings ParseWindowSettings(const std::string& text);
std::string FormatWindowSettings(const WindowSettings& settings);
// The file's old text with the settings' values in it: their lines changed in place (a
// later line of the same key dropped), missing ones added at the end, and every other
// line (comments, sections, unknown keys) kept as it was.
std::string UpdateWindowSettings(const std::string& old, const WindowSettings& settings);

// $XDG_CONFIG_HOME/tivora/window.ini, or ~/.config/tivora/window.ini; "" with neither.
std::string WindowSettingsPath();
// The settings of the last run; none when there is no file, and none with the reason in
// problem when it is no small regular file (a FIFO, a device, larger than 64 KiB).
WindowSettings LoadWindowSettings(std::string* problem = nullptr);
// Writes them into the file, making the folder when needed; false with the reason, also
// when the file there could not be read and is left as it is.
bool SaveWindowSettings(const WindowSettings& settings, std::string& error);

}  // namespace front
