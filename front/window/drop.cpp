// Takes files dropped on the window: a script becomes the start script of a fresh run, anything else is declined.
#include "front/window/drop.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>

#include <utility>

#include "front/core/message_text.h"
#include "front/host/run_inputs.h"
#include "front/host/state_io.h"
#include "front/window/input.h"
#include "front/window/machine_keys.h"
#include "front/window/title.h"

namespace front {

namespace {

constexpr const char* kScriptExtension = ".app";

StartPlace next;                  // where the run that follows a restart starts
StartPlace running;               // where the running shell started
std::vector<NamedOutput> outputs; // what the window writes at its end or as it goes

// Why a run from place would replace a file it reads, or "" when it would not: its inputs
// found as the shell would find them from there, checked against the window's outputs.
std::string OutputAmongInputs(const StartPlace& place) {
    UseStartPlace(place);
    OutputCheck check;
    StartOutputCheck(check, RunInputs("", ""));
    UseStartPlace(running);
    return CheckOutputs(check, outputs);
}

bool Decline(const std::string& path, const std::string& why, const std::string& note) {
    std::fprintf(stderr, "tivora: %s\n", why.c_str());
    ShowTitleNote(note + " " + ShownValue(std::filesystem::path(path).filename().string()));
    return false;
}

}  // namespace

bool IsScriptName(const std::string& path) {
    size_t n = std::string(kScriptExtension).size();
    return path.size() > n && ::strcasecmp(path.c_str() + path.size() - n, kScriptExtension) == 0;
}

bool TakeDroppedFile(const char* path) {
    if (!path || RestartRequested() || QuitRequested()) return false;   // several dropped at once: the first counts
    std::string name = path;
    if (IsStateName(name)) {
        TakeStateFile(name);   // a saved state resumes, or says why it could not
        return true;
    }
    if (!IsScriptName(name)) return Decline(name, "dropped " + EscapedText(name) + " is not a .app script", "not a script:");
    StartPlace place;
    std::string error;
    if (!FindStartPlace(name, place, error) || place.script.empty()) {
        if (error.empty()) error = EscapedText(name) + ": is a folder";
        return Decline(name, "dropped " + error, "cannot open");
    }
    if (std::string clash = OutputAmongInputs(place); !clash.empty())
        return Decline(name, "dropped " + EscapedText(name) + " not started: " + clash, "not started:");
    next = place;
    RequestRestart();
    return true;
}

void StartDrops(const StartPlace& place, std::vector<NamedOutput> written) {
    running = place;
    outputs = std::move(written);
}

StartPlace TakeRestartPlace() {
    StartPlace place = next;
    next = StartPlace{};
    return place;
}

}  // namespace front
