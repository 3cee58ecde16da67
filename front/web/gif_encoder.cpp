// Writes a GIF's blocks in memory around frames that gif_frame.h has chosen and gif_lzw.h has coded.
#include "front/web/gif_encoder.h"

#include <utility>

#include "pc/machine.h"

namespace front {

namespace {

struct Encoder {
    std::string bytes;
    bool full = false;
};
Encoder enc;

void PutByte(int b) { enc.bytes.push_back(static_cast<char>(b & 255)); }
void PutWord(int w) {
    PutByte(w);
    PutByte(w >> 8);
}

// The first `count` colours of the GIF's order (a power of two).
void PutColourTable(int count) {
    for (int i = 0; i < count; i++) {
        const pc::Rgb& c = pc::kPalette[kGifColours[i]];
        PutByte(c.r);
        PutByte(c.g);
        PutByte(c.b);
    }
}

// A colour table's size field: its entries are 2 << field.
constexpr int SizeField(int count) { return count <= 2 ? 0 : 1 + SizeField(count / 2); }

}  // namespace

void BeginGifBytes() {
    enc = Encoder{};
    enc.bytes = "GIF89a";
    PutWord(pc::kScreenWidth);
    PutWord(pc::kScreenHeight);
    // The common colours as the global table; background colour 0, no aspect ratio.
    PutByte(0x80 | (kGifColourResolution - 1) << 4 | SizeField(kGifCommonColours));
    PutByte(0);
    PutByte(0);
    PutColourTable(kGifCommonColours);
    // Loop for ever.
    static const unsigned char loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                         3, 1, 0, 0, 0};
    enc.bytes.append(reinterpret_cast<const char*>(loop), sizeof loop);
}

bool PutGifBytesFrame(const GifFrame& f, int delay) {
    if (enc.full) return false;
    // The frame's control block: laid over the frames before it (disposal 1).
    const bool clear = f.transparent >= 0;
    PutByte(0x21);
    PutByte(0xF9);
    PutByte(4);
    PutByte(1 << 2 | (clear ? 1 : 0));
    PutWord(delay);
    PutByte(clear ? f.transparent : 0);
    PutByte(0);
    PutByte(0x2C);
    PutWord(f.left);
    PutWord(f.top);
    PutWord(f.width);
    PutWord(f.height);
    // A frame with a colour outside the common ones carries all sixteen; not interlaced.
    PutByte(f.allColours ? 0x80 | SizeField(pc::kColours) : 0);
    if (f.allColours) PutColourTable(pc::kColours);
    PutByte(f.codeBits);
    enc.bytes.append(reinterpret_cast<const char*>(f.data.data()), f.data.size());
    PutByte(0);   // the empty block that ends the data
    enc.full = enc.bytes.size() >= kMostGifBytes;
    return true;
}

std::string EndGifBytes() {
    PutByte(0x3B);
    std::string out = std::move(enc.bytes);
    enc = Encoder{};
    return out;
}

}  // namespace front
