// Finds the user's home, config and pictures folders from the environment and user-dirs.dirs.
#include "front/window/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "front/window/config_file.h"

namespace front {

namespace {

// Works out folder paths as text, without looking whether the folders exist. PicturesFolder gets
// the place of user-dirs.dirs from ConfigFolder, reads it and passes the text with the home folder
// to PicturesFolderIn, which itself uses neither environment nor disk. An empty string means no
// answer at every step.
constexpr const char* kPicturesKey = "XDG_PICTURES_DIR=";
constexpr const char* kHomeMark = "$HOME";

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string HomeFolder() {
    // An empty HOME counts as unset and falls through to the password database.
    if (const char* home = std::getenv("HOME"); home && *home) return WithoutTrailingSlashes(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "";
}

std::string ConfigFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return WithoutTrailingSlashes(config);
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.config";
}

std::string PicturesFolderIn(const std::string& userDirs, const std::string& home) {
    std::istringstream in(userDirs);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" \t");
        // The key includes its '=', so a longer name that begins the same does not match; a line
        // starting with '#' fails here too.
        if (start == std::string::npos || line.compare(start, std::string(kPicturesKey).size(), kPicturesKey) != 0)
            continue;
        std::string value = line.substr(start + std::string(kPicturesKey).size());
        // Trailing blanks and a carriage return go first, or the closing quote would not be the
        // last character.
        size_t end = value.find_last_not_of(" \t\r");
        value = end == std::string::npos ? "" : value.substr(0, end + 1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind(kHomeMark, 0) == 0) {
            if (home.empty()) continue;
            // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures"; "$HOME/" ends up
            // as "/home/u" after trimming and is turned away at the end.
            value = home + value.substr(std::string(kHomeMark).size());
        }
        if (value.empty() || value[0] != '/') continue;
        found = WithoutTrailingSlashes(value);   // the last line that names it wins, as the shell's would
    }
    // A pictures folder that is the home folder itself is no folder of its own.
    return found == home ? "" : found;
}

std::string PicturesFolder() {
    std::string config = ConfigFolder();
    if (config.empty()) return "";
    // A FIFO or a device in its place is passed over, as no file is.
    return PicturesFolderIn(ReadConfigFile(config + "/user-dirs.dirs").text, HomeFolder());
}

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' ? WithoutTrailingSlashes(runtime) : "";
}

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? WithoutTrailingSlashes(tmp) : "/tmp";
}

}  // namespace front
