// Keeps the page's GIF in memory, written by gif_blocks.h, up to the most the page holds.
#include "front/web/gif_encoder.h"

#include <utility>

#include "front/core/gif_blocks.h"

namespace front {

namespace {

struct Encoder {
    std::string bytes;
    bool full = false;
};
Encoder enc;

}  // namespace

void BeginGifBytes() { enc = Encoder{}; }

bool PutGifBytesFrame(const GifFrame& f, int delay) {
    if (enc.full) return false;
    if (enc.bytes.empty()) PutGifStart(enc.bytes, *f.colours);   // the file's colours come with its first frame
    PutGifFrame(enc.bytes, f, delay);
    enc.full = enc.bytes.size() >= kMostGifBytes;
    return true;
}

std::string EndGifBytes() {
    if (enc.bytes.empty()) PutGifStart(enc.bytes);
    PutGifEnd(enc.bytes);
    std::string out = std::move(enc.bytes);
    enc = Encoder{};
    return out;
}

}  // namespace front
