// State files on the host: read by the input rules every outside file follows, written whole or not at all.
#include "front/host/state_io.h"

#include <strings.h>

#include <cstring>
#include <utility>

#include "front/core/message_text.h"
#include "front/host/snapshot.h"
#include "front/core/state_keeper.h"
#include "pc/outside_file.h"

namespace front {

namespace {

// The whole file, or false with why in this file's words.
bool ReadBytes(const std::string& path, std::string& bytes, std::string& why) {
    pc::OutsideText file = pc::ReadOutsideFile(path, kMostStateBytes);
    switch (file.refusal) {
        case pc::Refusal::None: bytes = std::move(file.text); return true;
        case pc::Refusal::Folder: why = "it is a folder"; break;
        case pc::Refusal::NotRegular: why = "it is no regular file"; break;
        case pc::Refusal::TooLarge: why = "it is larger than a state can be (16 MiB)"; break;
        case pc::Refusal::Missing:
        case pc::Refusal::Unopenable:
        case pc::Refusal::ReadFails: why = std::strerror(file.error); break;
    }
    return false;
}

}  // namespace

bool ReadStateFile(const std::string& path, std::unique_ptr<SavedState>& state, std::string& error) {
    std::string bytes, why;
    state = std::make_unique<SavedState>();
    if (ReadBytes(path, bytes, why) && DecodeState(bytes, *state, why)) return true;
    state.reset();
    error = ShownValue(path) + ": " + why;
    return false;
}

bool IsStateName(const std::string& name) {
    constexpr std::string_view kExtension = ".tivstate";
    return name.size() > kExtension.size() && ::strcasecmp(name.c_str() + name.size() - kExtension.size(), kExtension.data()) == 0;
}

bool WriteStateFile(const std::string& path, int64_t momentMs, std::string* error) {
    std::string bytes, why;
    if (!SaveStateBytes(momentMs, bytes, why)) {
        if (error) *error = why;
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

}  // namespace front
