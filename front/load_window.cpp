// Finds the window's module beside the executable and loads it, with its libraries (SDL2, X11).
#include "front/load_window.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "front/host/program_folder.h"

namespace front {

namespace {

constexpr const char* kInstalledModuleFolder = "../lib/tivora";   // from PREFIX/bin; a build folder has it beside tivora

// The module's path, or "" when it is in neither place; `looked` names where it was looked for.
std::string FindWindowModule(std::string& looked) {
    std::filesystem::path program = ProgramFolder();
    for (const std::filesystem::path& folder : {(program / kInstalledModuleFolder).lexically_normal(), program}) {
        std::string path = (folder / kWindowModuleFile).string();
        if (::access(path.c_str(), F_OK) == 0) return path;
        looked += (looked.empty() ? "" : " or ") + folder.string();
    }
    return "";
}

}  // namespace

const WindowModule* LoadWindowModule(std::string& error) {
    constexpr const char* kNoWindow = "the window cannot start: ";
    constexpr const char* kHeadlessHint = " (tivora --headless runs without it)";
    // Without the program's own folder (no /proc) both places would be relative to the
    // current folder, and whatever library lay there would be loaded and run.
    if (ProgramFolder().empty()) {
        error = kNoWindow + std::string("the program's own folder, where ") + kWindowModuleFile +
                " is, cannot be found (/proc/self/exe cannot be read)" + kHeadlessHint;
        return nullptr;
    }
    std::string looked;
    std::string path = FindWindowModule(looked);
    if (path.empty()) {
        error = kNoWindow + std::string(kWindowModuleFile) + " is missing from " + looked + kHeadlessHint;
        return nullptr;
    }
    // Lazy: binding every call of SDL's fifty libraries at once costs the window's start 2 ms
    // more (a test binds them all with LD_BIND_NOW, so a symbol the module takes from the
    // executable cannot be missing). Global, so that a library preloaded to watch SDL's
    // calls reaches SDL by RTLD_NEXT.
    void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!handle) {
        error = kNoWindow + std::string(::dlerror()) + kHeadlessHint;
        return nullptr;
    }
    using Entry = const WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowModuleEntry));
    if (!entry) {
        error = kNoWindow + path + " has no " + kWindowModuleEntry + kHeadlessHint;
        return nullptr;
    }
    return entry();
}

}  // namespace front
