// Where the window's keys save their files: the current folder, else pictures, home, the runtime or the temporary folder.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace front {

constexpr int kMaxNumberedFiles = 1000;   // tivora-000 to tivora-999 in each folder

// A folder to try, found only when it is tried; "" when there is none.
using FolderSource = std::function<std::string()>;

// The folders tried, in order: the current folder, the pictures folder, the home folder,
// $XDG_RUNTIME_DIR and the temporary folder. Each is absolute where it can be found, and
// each is looked up only once the ones before it would not take the file (the pictures
// folder reads user-dirs.dirs).
std::vector<FolderSource> SaveFolders();

// The first name tivora-NNN.EXTENSION that the folder does not hold yet; "" when all are taken.
std::string FreeNumberedName(const std::string& folder, const std::string& extension);

// Writes (with write, which gives the reason when it fails) to the first free numbered
// name of the first folder that takes it. path is then the file's full path; passedOver
// says why each folder before it (or, when none took it, every folder) was not used.
struct SaveOutcome {
    bool saved = false;
    std::string path;
    std::string passedOver;   // "FOLDER: REASON; ..." of the folders tried first
};
using WriteTo = std::function<bool(const std::string& path, std::string& reason)>;
// A folder found twice is tried once.
SaveOutcome SaveNumbered(const std::vector<FolderSource>& folders, const std::string& extension, const WriteTo& write);
SaveOutcome SaveNumbered(const std::vector<std::string>& folders, const std::string& extension, const WriteTo& write);

}  // namespace front
