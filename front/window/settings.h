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

// $XDG_CONFIG_HOME/tivora/window.ini, or ~/.config/tivora/window.ini; "" with neither.
std::string WindowSettingsPath();
// The settings of the last run; none when there is no file.
WindowSettings LoadWindowSettings();
// Writes them whole, making the folder when needed; false with the reason.
bool SaveWindowSettings(const WindowSettings& settings, std::string& error);

}  // namespace front
