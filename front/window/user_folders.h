// The user's own folders as the XDG rules name them: home, the config folder and the pictures folder.
#pragma once
#include <string>

namespace front {

// $HOME, else the password database's; "" when neither names one.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; "" without a home.
std::string ConfigFolder();
// XDG_PICTURES_DIR of the config folder's user-dirs.dirs; "" when it names none (or is no
// small regular file: a FIFO there is never waited for).
std::string PicturesFolder();
// The pictures folder a user-dirs.dirs text names: XDG_PICTURES_DIR="$HOME/Pictures" or
// ="/absolute/path"; "" for none, for a relative path, or for the home folder itself.
std::string PicturesFolderIn(const std::string& userDirs, const std::string& home);

// $XDG_RUNTIME_DIR when it is an absolute path, else "".
std::string RuntimeFolder();
// $TMPDIR when it is an absolute path, else /tmp.
std::string TemporaryFolder();

}  // namespace front
