// Writes a GIF's blocks around frames that gif_frame_coder.h has chosen and gif_lzw.h has coded.
#include "front/core/gif_blocks.h"

#include "pc/machine.h"

namespace front {

namespace {

void PutByte(std::string& out, int b) { out.push_back(static_cast<char>(b & 255)); }
void PutWord(std::string& out, int w) {
    PutByte(out, w);
    PutByte(out, w >> 8);
}

// The first `count` colours of the file's order (a power of two).
void PutColourTable(std::string& out, const GifColours& colours, int count) {
    for (int i = 0; i < count; i++) {
        const pc::Rgb& c = pc::kPalette[colours.colour[i]];
        PutByte(out, c.r);
        PutByte(out, c.g);
        PutByte(out, c.b);
    }
}

// A colour table's size field: its entries are 2 << field.
constexpr int SizeField(int count) { return count <= 2 ? 0 : 1 + SizeField(count / 2); }

}  // namespace

void PutGifStart(std::string& out, const GifColours& colours) {
    out += "GIF89a";
    PutWord(out, pc::kScreenWidth);
    PutWord(out, pc::kScreenHeight);
    // The file's table; background colour 0, no aspect ratio.
    PutByte(out, 0x80 | (kGifColourResolution - 1) << 4 | SizeField(colours.tableCount));
    PutByte(out, 0);
    PutByte(out, 0);
    PutColourTable(out, colours, colours.tableCount);
    // Loop for ever, as a picture in a README should.
    static const unsigned char loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                         3, 1, 0, 0, 0};
    out.append(reinterpret_cast<const char*>(loop), sizeof loop);
}

void PutGifFrame(std::string& out, const GifFrame& f, int delay) {
    // The frame's control block: laid over the frames before it (disposal 1).
    const bool clear = f.transparent >= 0;
    PutByte(out, 0x21);
    PutByte(out, 0xF9);
    PutByte(out, 4);
    PutByte(out, 1 << 2 | (clear ? 1 : 0));
    PutWord(out, delay);
    PutByte(out, clear ? f.transparent : 0);
    PutByte(out, 0);
    PutByte(out, 0x2C);
    PutWord(out, f.left);
    PutWord(out, f.top);
    PutWord(out, f.width);
    PutWord(out, f.height);
    // A frame with a colour outside the file's table carries all sixteen; not interlaced.
    PutByte(out, f.allColours ? 0x80 | SizeField(pc::kColours) : 0);
    if (f.allColours) PutColourTable(out, *f.colours, pc::kColours);
    PutByte(out, f.codeBits);
    out.append(reinterpret_cast<const char*>(f.data.data()), f.data.size());
    PutByte(out, 0);   // the empty block that ends the data
}

void PutGifEnd(std::string& out) { PutByte(out, 0x3B); }

}  // namespace front
