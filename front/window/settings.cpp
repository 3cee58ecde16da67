// Reads and writes the window's settings file: a few "key = value" lines, written whole.
#include "front/window/settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "front/host/snapshot.h"
#include "front/host/options.h"
#include "front/window/user_folders.h"

namespace front {

namespace {

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

void TakeSetting(const std::string& key, const std::string& value, WindowSettings& s) {
    if (key == "scale") {
        if (value == "auto") s.scale = 0;
        else if (value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos) {
            int n = std::stoi(value);
            if (n >= 1 && n <= kMaxScale) s.scale = n;
        }
    } else if (key == "fit") {
        if (Fit fit; FitFromName(value, fit)) s.fit = fit;
    } else if (key == "fullscreen") {
        if (value == "yes" || value == "true") s.fullscreen = true;
        else if (value == "no" || value == "false") s.fullscreen = false;
    }
}

}  // namespace

WindowSettings ParseWindowSettings(const std::string& text) {
    WindowSettings s;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        TakeSetting(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), s);
    }
    return s;
}

std::string FormatWindowSettings(const WindowSettings& s) {
    std::string text = "# The tivora window as it was last left; the command line's options win over these.\n";
    text += "scale = " + (s.scale > 0 ? std::to_string(s.scale) : std::string("auto")) + "\n";
    if (s.fit) text += std::string("fit = ") + FitName(*s.fit) + "\n";
    if (s.fullscreen) text += std::string("fullscreen = ") + (*s.fullscreen ? "yes" : "no") + "\n";
    return text;
}

std::string WindowSettingsPath() {
    std::string config = ConfigFolder();
    return config.empty() ? "" : config + "/" + kSettingsFile;
}

WindowSettings LoadWindowSettings() {
    std::string path = WindowSettingsPath();
    if (path.empty()) return WindowSettings{};
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return ParseWindowSettings(text.str());
}

bool SaveWindowSettings(const WindowSettings& settings, std::string& error) {
    std::string path = WindowSettingsPath();
    if (path.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return WriteWholeFile(path, FormatWindowSettings(settings), &error);
}

}  // namespace front
