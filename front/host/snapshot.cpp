// Writes screenshots with libpng and state dumps as state_json.h makes them.
#include "front/host/snapshot.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <string_view>

#include "front/host/output_file.h"
#include "front/core/state_json.h"

#include "pc/machine.h"

namespace front {

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushNothing(png_structp) {}

// The picture's rows as the file holds them: each after its filter byte (0, none), two
// pixels a byte. The shell's pictures are flat areas and repeated rows, which compress
// best unfiltered.
constexpr size_t kRowBytes = 1 + pc::kScreenWidth / 2;

// The rows compressed by zlib at its highest level, but with its search cut at 2048
// candidates rather than 4096: within 2% of what optipng -o7 makes of these pictures
// (which is zlib's highest level, unfiltered) in about half the time.
bool CompressRows(std::string& compressed) {
    static uint8_t rows[kRowBytes * pc::kScreenHeight];
    for (int y = 0; y < pc::kScreenHeight; y++) {
        uint8_t* out = rows + kRowBytes * y;
        const uint8_t* in = pc::M().pixels[y];
        out[0] = PNG_FILTER_VALUE_NONE;
        for (int x = 0; x < pc::kScreenWidth; x += 2) out[1 + x / 2] = static_cast<uint8_t>((in[x] & 15) << 4 | (in[x + 1] & 15));
    }
    z_stream z{};
    constexpr int kGoodLength = 8, kLazyLength = 258, kNiceLength = 258, kLongestChain = 2048;
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    deflateTune(&z, kGoodLength, kLazyLength, kNiceLength, kLongestChain);
    compressed.resize(deflateBound(&z, sizeof rows));
    z.next_in = rows;
    z.avail_in = sizeof rows;
    z.next_out = reinterpret_cast<Bytef*>(compressed.data());
    z.avail_out = static_cast<uInt>(compressed.size());
    bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    compressed.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

// The file's bytes, made in memory so that only a whole picture ever reaches the disk:
// libpng writes the chunks, the image data compressed beforehand.
bool EncodeScreenshot(std::string& bytes) {
    std::string compressed;
    if (!CompressRows(compressed)) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, pc::kScreenWidth, pc::kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[pc::kColours];
    for (int i = 0; i < pc::kColours; i++) palette[i] = {pc::kPalette[i].r, pc::kPalette[i].g, pc::kPalette[i].b};
    png_set_PLTE(png, info, palette, pc::kColours);
    png_write_info(png, info);
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), reinterpret_cast<png_const_bytep>(compressed.data()),
                    compressed.size());
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string reason;
    OutputFile file;
    bool ok = OpenOutputFile(path, file, reason);
    if (ok && !WriteAllBytes(file, bytes, reason)) {
        AbandonOutputFile(file);
        ok = false;
    }
    ok = ok && CommitOutputFile(file, reason);
    if (!ok && error) *error = reason;
    return ok;
}

bool WriteScreenshot(const std::string& path, std::string* error) {
    std::string bytes;
    if (!EncodeScreenshot(bytes)) {
        if (error) *error = "the PNG could not be made";
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

nlohmann::ordered_json StateDump() {
    // The writer's own text read back: whatever a tool sees here, a dump file holds.
    return nlohmann::ordered_json::parse(StateJson());
}

bool WriteDump(const std::string& path, std::string* error) {
    return WriteWholeFile(path, StateJson() + "\n", error);
}

}  // namespace front
