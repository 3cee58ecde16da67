// A private working folder for in-process shell runs, removed again at the process's end.
#include "run_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {

// Kept at file scope because an atexit handler takes no arguments.
std::string runFolder;

void RemoveRunFolder() {
    std::error_code ec;
    // Steps out of the folder before deleting it. Both calls report failure through ec, which is
    // ignored, rather than throwing while the process exits.
    std::filesystem::current_path("/tmp", ec);
    std::filesystem::remove_all(runFolder, ec);
}

}  // namespace

std::string EnterRunFolder(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name by the time chdir
    // reads it.
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        std::perror("cannot make a run folder");
        std::abort();
    }
    runFolder = pattern;
    // std::abort skips this handler, so a run stopped by a broken invariant leaves its folder
    // behind.
    std::atexit(RemoveRunFolder);
    return runFolder;
}

void WriteRunFile(const char* name, std::string_view bytes) {
    FILE* f = std::fopen(name, "wb");
    if (!f) {
        std::perror(name);
        std::abort();
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void RemoveRunFile(const char* name) { std::remove(name); }

void WriteScripts(std::string_view input) {
    size_t mark = input.find(kSecondScriptMark);
    WriteRunFile("start.app", input.substr(0, mark));
    // Without a mark the substr above has already taken the whole input. An earlier input's b.app
    // may still lie in the folder, so it is deleted.
    if (mark == std::string_view::npos)
        RemoveRunFile("b.app");
    else
        WriteRunFile("b.app", input.substr(mark + kSecondScriptMark.size()));
}

}  // namespace fuzz
