// The history's packing of a checkpoint's bytes, whole or as the changes from the checkpoint before.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace front {

// A list of steps, each a tag and a count: 'S' keeps that many bytes of the checkpoint
// before, 'R' repeats the next byte that many times, 'L' copies that many bytes that
// follow. A desktop that changed a little packs to a few steps, a whole one to runs.
// Puts the steps for raw at the end of out: against the bytes at before (as many as raw
// holds), or whole when before is null. A checkpoint packed in pieces, one after another
// against the pieces before, unpacks as one.
// The sameBytes from sameAt on are known to be those before, and are not looked at.
void PackCheckpoint(std::string_view raw, const char* before, std::string& out, size_t sameAt = 0,
                    size_t sameBytes = 0);
// Applies packed steps to raw, which holds the checkpoint before (or anything, for a whole
// one) and is as long as the checkpoint packed.
void UnpackCheckpoint(const std::string& packed, std::string& raw);

}  // namespace front
