// Picks the folder and the numbered name for a saved picture or recording, trying each folder in turn.
#include "front/window/save_place.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "front/core/message_text.h"
#include "front/window/user_folders.h"

namespace front {

namespace {

// The current folder by its full name, or "." when it has none any more (it was removed).
std::string CurrentFolder() {
    std::error_code ec;
    // The error_code overload reports a removed folder through ec, where the plain one would
    // throw.
    std::string here = std::filesystem::current_path(ec).string();
    return ec || here.empty() ? "." : here;
}

}  // namespace

std::vector<FolderSource> SaveFolders() {
    return {CurrentFolder, PicturesFolder, HomeFolder, RuntimeFolder, TemporaryFolder};
}

std::string FreeNumberedName(const std::string& folder, const std::string& extension) {
    for (int n = 0; n < kMaxNumberedFiles; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "tivora-%03d.%s", n, extension.c_str());
        std::string path = folder + "/" + name;
        struct stat st;
        // lstat does not follow links, so a dangling link counts as taken, as does a name that
        // fails with any error but ENOENT. A missing folder also gives ENOENT: its first name is
        // returned, and the reason then comes from the write.
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
    }
    return "";
}

SaveOutcome SaveNumbered(const std::vector<FolderSource>& folders, const std::string& extension, const WriteTo& write) {
    SaveOutcome outcome;
    std::vector<std::string> tried;
    for (const FolderSource& source : folders) {
        std::string folder = source();
        if (folder.empty() || std::find(tried.begin(), tried.end(), folder) != tried.end()) continue;
        tried.push_back(folder);
        std::string path = FreeNumberedName(folder, extension);
        std::string reason;
        if (path.empty()) {
            reason = "tivora-000." + extension + " to tivora-" + std::to_string(kMaxNumberedFiles - 1) + "." +
                     extension + " are all taken";
        } else if (write(path, reason)) {
            outcome.saved = true;
            outcome.path = path;
            return outcome;
        }
        if (!outcome.passedOver.empty()) outcome.passedOver += "; ";
        outcome.passedOver += EscapedText(folder) + ": " + reason;
    }
    return outcome;
}

SaveOutcome SaveNumbered(const std::vector<std::string>& folders, const std::string& extension, const WriteTo& write) {
    std::vector<FolderSource> sources;
    for (const std::string& folder : folders) sources.push_back([folder] { return folder; });
    return SaveNumbered(sources, extension, write);
}

}  // namespace front
