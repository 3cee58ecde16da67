// Encodes GIF frames in memory: the file's blocks and a 4-bit LZW compressor, as the GIF format defines them.
#include "front/web/gif_encoder.h"

#include <array>
#include <cstring>
#include <utility>

#include "pc/machine.h"

namespace front {

namespace {

constexpr int kColourBits = 4;                     // 16 colours, the least code size a frame uses
constexpr int kClearCode = 1 << kColourBits;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMostCodes = 4096;                   // codes are at most 12 bits
constexpr int kSubBlock = 255;                     // image data goes in sub-blocks of up to 255 bytes
constexpr int kNoCode = 0;                         // no entry yet (no real entry is code 0)

struct Encoder {
    std::string bytes;
    bool full = false;
    // The string table: the code of (prefix code, next colour), kNoCode where there is none.
    std::array<std::array<uint16_t, 1 << kColourBits>, kMostCodes> table{};
    // The bits waiting to fill a byte, and the sub-block being filled.
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    std::string block;
};
Encoder enc;

void PutByte(std::string& out, int b) { out.push_back(static_cast<char>(b & 255)); }
void PutWord(std::string& out, int w) { PutByte(out, w); PutByte(out, w >> 8); }

void FlushBlock() {
    if (enc.block.empty()) return;
    PutByte(enc.bytes, static_cast<int>(enc.block.size()));
    enc.bytes += enc.block;
    enc.block.clear();
}

// Codes are packed least significant bit first into bytes, which go out in sub-blocks.
void PutCode(int code, int size) {
    enc.bitBuffer |= static_cast<uint32_t>(code) << enc.bitCount;
    enc.bitCount += size;
    while (enc.bitCount >= 8) {
        enc.block.push_back(static_cast<char>(enc.bitBuffer & 255));
        enc.bitBuffer >>= 8;
        enc.bitCount -= 8;
        if (static_cast<int>(enc.block.size()) == kSubBlock) FlushBlock();
    }
}

void ClearTable() {
    for (auto& row : enc.table) row.fill(kNoCode);
}

// The rectangle's pixels, row by row, as LZW codes in sub-blocks ending with an empty one.
void PutImageData(const uint8_t* picture, int left, int top, int width, int height) {
    PutByte(enc.bytes, kColourBits);
    ClearTable();
    int next = kEndCode + 1, size = kColourBits + 1;
    PutCode(kClearCode, size);
    int prefix = -1;
    for (int y = top; y < top + height; y++) {
        const uint8_t* row = picture + y * pc::kScreenWidth + left;
        for (int x = 0; x < width; x++) {
            int colour = row[x] & (kClearCode - 1);
            if (prefix < 0) {
                prefix = colour;
                continue;
            }
            uint16_t& known = enc.table[static_cast<size_t>(prefix)][static_cast<size_t>(colour)];
            if (known != kNoCode) {
                prefix = known;
                continue;
            }
            PutCode(prefix, size);
            prefix = colour;
            if (next < kMostCodes) {
                known = static_cast<uint16_t>(next);
                // The decoder widens its codes once the table holds the next size's first code.
                if (next == (1 << size) && size < 12) size++;
                next++;
            } else {
                // A full table starts afresh, as the decoder does on the clear code.
                PutCode(kClearCode, size);
                ClearTable();
                next = kEndCode + 1;
                size = kColourBits + 1;
            }
        }
    }
    PutCode(prefix, size);
    // The decoder counts that last code as the table's next place, and may widen for it.
    if (next == (1 << size) && size < 12) size++;
    PutCode(kEndCode, size);
    if (enc.bitCount > 0) PutCode(0, 8 - enc.bitCount);
    FlushBlock();
    PutByte(enc.bytes, 0);
}

}  // namespace

void BeginGifBytes() {
    enc.bytes.clear();
    enc.block.clear();
    enc.bitBuffer = 0;
    enc.bitCount = 0;
    enc.full = false;
    enc.bytes = "GIF89a";
    PutWord(enc.bytes, pc::kScreenWidth);
    PutWord(enc.bytes, pc::kScreenHeight);
    // A global table of 16 colours, a colour resolution of 4 bits, background colour 0.
    PutByte(enc.bytes, 0x80 | (kColourBits - 1) << 4 | (kColourBits - 1));
    PutByte(enc.bytes, 0);
    PutByte(enc.bytes, 0);
    for (int i = 0; i < pc::kColours; i++) {
        PutByte(enc.bytes, pc::kPalette[i].r);
        PutByte(enc.bytes, pc::kPalette[i].g);
        PutByte(enc.bytes, pc::kPalette[i].b);
    }
    // Loop for ever.
    static const unsigned char loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                         3, 1, 0, 0, 0};
    enc.bytes.append(reinterpret_cast<const char*>(loop), sizeof loop);
}

bool PutGifBytesFrame(const uint8_t* picture, int left, int top, int width, int height, int delay) {
    if (enc.full) return false;
    // The frame's control block: laid over the frames before it (disposal 1), no transparency.
    static const unsigned char control[] = {0x21, 0xF9, 4, 1 << 2};
    enc.bytes.append(reinterpret_cast<const char*>(control), sizeof control);
    PutWord(enc.bytes, delay);
    PutByte(enc.bytes, 0);
    PutByte(enc.bytes, 0);
    PutByte(enc.bytes, 0x2C);
    PutWord(enc.bytes, left);
    PutWord(enc.bytes, top);
    PutWord(enc.bytes, width);
    PutWord(enc.bytes, height);
    PutByte(enc.bytes, 0);   // no colour table of its own, not interlaced
    PutImageData(picture, left, top, width, height);
    enc.full = enc.bytes.size() >= kMostGifBytes;
    return true;
}

std::string EndGifBytes() {
    PutByte(enc.bytes, 0x3B);
    std::string out = std::move(enc.bytes);
    enc.bytes = std::string();
    return out;
}

}  // namespace front
