// Reads and writes the window's settings file: a few "key = value" lines, written whole.
#include "front/window/settings.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "front/host/options.h"
#include "front/host/snapshot.h"
#include "front/window/config_file.h"
#include "front/window/user_folders.h"

namespace front {

namespace {

std::string Trimmed(const std::string& text) {
    // The carriage return is in the set because getline leaves it on lines that end in CR LF.
    size_t first = text.find_first_not_of(" \t\r");
    // Text of blanks alone must leave here, as substr throws when its start is npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A refused value leaves the setting as it was, so a good line followed by a bad one keeps the
// good value: "scale = 2" and then "scale = 0" gives 2.
void TakeSetting(const std::string& key, const std::string& value, WindowSettings& s) {
    if (key == "scale") {
        if (value == "auto") s.scale = 0;
        else if (value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos) {
            int n = std::stoi(value);
            if (n >= 1 && n <= kMaxScale) s.scale = n;
        }
    } else if (key == "fit") {
        // FitFromName decides whether the name is known; if not, s.fit stays empty, which is how
        // "not set" is told from a real choice.
        if (Fit fit; FitFromName(value, fit)) s.fit = fit;
    } else if (key == "fullscreen") {
        if (value == "yes" || value == "true") s.fullscreen = true;
        else if (value == "no" || value == "false") s.fullscreen = false;
    }
}

// The key of a "key = value" line, "" for any other line.
std::string KeyOf(const std::string& raw) {
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') return "";
    size_t equals = line.find('=');
    return equals == std::string::npos ? "" : Trimmed(line.substr(0, equals));
}

}  // namespace

WindowSettings ParseWindowSettings(const std::string& text) {
    WindowSettings s;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = Trimmed(line);
        // The empty test comes first, so line[0] is always a real character. Trimming beforehand
        // lets indented comments and sections be recognised too.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
        // Only the first equals sign divides the line; later ones belong to the value.
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        TakeSetting(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), s);
    }
    return s;
}

namespace {

// Each value's line, "" for a value the settings do not hold.
std::vector<std::pair<std::string, std::string>> SettingLines(const WindowSettings& s) {
    return {{"scale", "scale = " + (s.scale > 0 ? std::to_string(s.scale) : std::string("auto"))},
            {"fit", s.fit ? std::string("fit = ") + FitName(*s.fit) : ""},
            {"fullscreen", s.fullscreen ? std::string("fullscreen = ") + (*s.fullscreen ? "yes" : "no") : ""}};
}

}  // namespace

std::string FormatWindowSettings(const WindowSettings& s) {
    std::string text = "# The tivora window as it was last left; the command line's options win over these.\n";
    for (const auto& [key, line] : SettingLines(s))
        if (!line.empty()) text += line + "\n";
    return text;
}

std::string UpdateWindowSettings(const std::string& old, const WindowSettings& s) {
    if (old.empty()) return FormatWindowSettings(s);
    auto lines = SettingLines(s);
    std::vector<bool> written(lines.size(), false);
    std::string text;
    std::istringstream in(old);
    for (std::string line; std::getline(in, line);) {
        std::string key = KeyOf(line);
        size_t k = 0;
        while (k < lines.size() && lines[k].first != key) k++;
        if (k == lines.size()) {
            text += line + "\n";   // a comment, a section, a key of someone else's: kept as it was
            continue;
        }
        // A known key's first line takes the new value, in its place; a later one would override it.
        bool cr = !line.empty() && line.back() == '\r';
        if (!written[k] && !lines[k].second.empty()) text += lines[k].second + (cr ? "\r\n" : "\n");
        written[k] = true;
    }
    for (size_t k = 0; k < lines.size(); k++)
        if (!written[k] && !lines[k].second.empty()) text += lines[k].second + "\n";
    return text;
}

std::string WindowSettingsPath() {
    std::string config = ConfigFolder();
    return config.empty() ? "" : config + "/" + kSettingsFile;
}

WindowSettings LoadWindowSettings(std::string* problem) {
    std::string path = WindowSettingsPath();
    if (path.empty()) return WindowSettings{};
    ConfigText file = ReadConfigFile(path);
    if (file.status == ConfigText::Status::Refused && problem) *problem = file.reason;
    return ParseWindowSettings(file.text);
}

bool SaveWindowSettings(const WindowSettings& settings, std::string& error) {
    std::string path = WindowSettingsPath();
    if (path.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    // What could not be read is not replaced: it may be the user's, and is not this file.
    ConfigText old = ReadConfigFile(path);
    if (old.status == ConfigText::Status::Refused) {
        error = "the file there was not read (" + old.reason + "), so it is left as it is";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return WriteWholeFile(path, UpdateWindowSettings(old.text, settings), &error);
}

}  // namespace front
