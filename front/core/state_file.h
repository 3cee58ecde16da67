// The saved state of a run (.tivstate): a quiet moment's machine and shell, the inputs since, the files read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "front/core/given_input.h"
#include "pc/machine.h"

namespace front {

// The file's first bytes, and the one version this build writes (it reads it and older).
constexpr std::string_view kStateMagic = "TIVSTATE";
constexpr uint32_t kStateVersion = 1;
// A state file larger than this is refused unread, as a script checker refuses a script
// beyond its limit; the content inside may unpack to at most kMostStateContent.
constexpr size_t kMostStateBytes = 16u << 20;
constexpr size_t kMostStateContent = 32u << 20;
// The files a state carries, together: a run that has read more cannot be saved.
constexpr size_t kMostStateFileBytes = 15u << 20;
constexpr size_t kMostStateFiles = 4096;
// Inputs given since the checkpoint that a state may carry, and the machine time between
// the two: a shell busy longer than this since it was last idle cannot be saved.
constexpr size_t kMostStateInputs = 1u << 20;
constexpr int64_t kMostReplayUs = 120 * 1000000LL;

// A file the run has read, as it read it last: its host path, and its bytes.
struct SavedFile {
    std::string path;
    std::string bytes;
};

// An input and the front end's turn it came at, counted from the checkpoint (1 is the
// first service call after it).
struct SavedInput {
    uint64_t call = 0;
    GivenInput input;
};

// A moment of a run. The shell runs as a call stack, so a moment in the middle of a drag
// or an animation is not data; it is reached again from the last checkpoint, taken at a
// quiet moment (or at power-on), by giving the same inputs at the same turns.
struct SavedState {
    int64_t momentMs = 0;      // where the run stands: a resumed run's events may not come before it
    int64_t momentUs = 0;      // the machine's time there, which the replay must reach exactly
    uint64_t calls = 0;        // the front end's turns from the checkpoint to the moment
    bool atPowerOn = false;    // the checkpoint is the power-on: start-up runs first
    pc::Machine machine;       // at the checkpoint; its input channel closed
    std::string shell;         // the shell's state at the checkpoint (state_shell.h); empty at power-on
    std::vector<SavedInput> inputs;   // given since the checkpoint, in order
    std::string diskFolder, mappedName, mappedPath;   // the machine's disk (pc/disk.h)
    std::vector<SavedFile> files;
};

// The file's bytes: header, the content packed with zlib, and a checksum of all before it.
std::string EncodeState(const SavedState& state);

// What the format is packed and checked with (zlib's deflate and CRC-32), given by the
// front end's build: front/host/state_pack.cpp for the native ones. Unpack is false
// unless the bytes unpack to exactly size bytes.
std::string PackStateBytes(std::string_view bytes);
bool UnpackStateBytes(std::string_view packed, size_t size, std::string& bytes);
uint32_t StateChecksum(std::string_view bytes);

// The framing alone: content bytes (as EncodeState lays them out) packed and checked.
std::string PackStateContent(std::string_view content);
// The header alone, for a front end whose packing and checksum come later (the page's
// browser gives both as promises): a state file is this header, the content packed to
// packedSize bytes, and the checksum of all before it, four bytes, the lowest first.
std::string StateHeader(size_t contentSize, size_t packedSize);
// What EncodeState packs: the state's content bytes.
std::string StateContent(const SavedState& state);

// Reads a state's bytes; false with the reason (a few words, "it is cut short") when they
// are no state this build can resume: not a state at all, damaged, made by a newer version,
// or holding a value the machine or the shell could not have had.
bool DecodeState(std::string_view bytes, SavedState& state, std::string& why);

}  // namespace front
