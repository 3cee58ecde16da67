// The graphics hardware's vector paths (AVX2, AVX-512) for fills and text, chosen by what the processor has.
#include <algorithm>
#include <cstdint>

#include "pc/video.h"
#include "pc/video_words.h"

#ifdef TIVORA_AVX2_PATHS
#define TIVORA_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace pc {

using namespace words;

namespace {

int vectorLimit = kWidestVectors;   // see LimitVectorUnits

#ifdef TIVORA_AVX2_PATHS
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && vectorLimit >= 1;
}

bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f");
    return has && vectorLimit >= 2;
}

bool HasAvx512Bw() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has && vectorLimit >= 2;
}

// Rows of at least 64 pixels, with 64-byte vectors where the processor has them.
__attribute__((target("avx512f"))) void FillRowsAvx512(uint8_t* row, int width, int rows, int colour) {
    const __m512i fill = _mm512_set1_epi8(static_cast<char>(colour));
    for (int y = 0; y < rows; y++, row += kScreenWidth) {
        // One store at each end, and aligned ones between, so none but those two spans
        // two cache lines.
        uint8_t* end = row + width;
        _mm512_storeu_si512(row, fill);
        uint8_t* p = row + (64 - reinterpret_cast<uintptr_t>(row) % 64);
        for (; p + 64 <= end; p += 64) _mm512_store_si512(p, fill);
        _mm512_storeu_si512(end - 64, fill);
    }
    traffic.written += static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
}

// Rows of at least 32 pixels, in the same way with 32-byte vectors: a store that spans two
// cache lines costs two, and a window's rows start anywhere.
TIVORA_AVX2 void FillRowsAvx2(uint8_t* row, int width, int rows, int colour) {
    const __m256i fill = _mm256_set1_epi8(static_cast<char>(colour));
    for (int y = 0; y < rows; y++, row += kScreenWidth) {
        uint8_t* end = row + width;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), fill);
        uint8_t* p = row + (32 - reinterpret_cast<uintptr_t>(row) % 32);
        for (; p + 32 <= end; p += 32) _mm256_store_si256(reinterpret_cast<__m256i*>(p), fill);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), fill);
    }
    traffic.written += static_cast<uint64_t>(width) * static_cast<uint64_t>(rows);
}

// 32 glyph-row bytes, each repeated for the pixel whose bit it tests, laid on at p. Most
// glyphs leave their top and bottom rows empty, and an empty row of four leaves the screen
// as it is, so it is not loaded and stored at all.
TIVORA_AVX2 inline void LayRowAvx2(uint8_t* p, __m256i bytes, __m256i bit, __m256i ink) {
    if (_mm256_testz_si256(bytes, bytes)) return;
    __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(bytes, bit), bit);
    __m256i screen = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_xor_si256(screen, _mm256_and_si256(set, ink)));
}

TIVORA_AVX2 inline __m128i GlyphAvx2(const GlyphMasks& masks, char code) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(masks.bits[static_cast<unsigned char>(code)]));
}

// With AVX2, four cells' glyphs are spread in registers: the four glyphs are interleaved
// byte by byte, a shuffle repeats row r of each eight times, and a test of each byte's
// own bit turns it into a mask. Returns how many cells it laid on (whole fours).
TIVORA_AVX2 int XorQuadsAvx2(uint8_t* first, const char* text, int count, int colour, const GlyphMasks& masks) {
    const __m256i bit = _mm256_set1_epi64x(0x0102040810204080LL);   // 0x80 for the leftmost pixel
    const __m256i ink = _mm256_set1_epi8(static_cast<char>(colour));
    const __m256i firstPick = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,   //
                                               0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m256i nextRow = _mm256_set1_epi8(2);
    int k = 0;
    for (; k + 3 < count; k += 4) {
        __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(GlyphAvx2(masks, text[k])), GlyphAvx2(masks, text[k + 2]), 1);
        __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(GlyphAvx2(masks, text[k + 1])), GlyphAvx2(masks, text[k + 3]), 1);
        __m256i top = _mm256_unpacklo_epi8(a, b), bottom = _mm256_unpackhi_epi8(a, b);   // rows 0-7, 8-15
        uint8_t* cell = first + k * kCellWidth;
        __m256i pick = firstPick;
        for (int r = 0; r < kCellHeight / 2; r++, pick = _mm256_add_epi8(pick, nextRow)) {
            LayRowAvx2(cell + r * kScreenWidth, _mm256_shuffle_epi8(top, pick), bit, ink);
            LayRowAvx2(cell + (r + kCellHeight / 2) * kScreenWidth, _mm256_shuffle_epi8(bottom, pick), bit, ink);
        }
    }
    return k;
}

// The same with AVX-512: eight cells a vector, each byte's bit tested into a mask that
// picks the ink. Returns how many cells it laid on (whole eights).
__attribute__((target("avx512bw"))) int XorEightsAvx512(uint8_t* first, const char* text, int count, int colour,
                                                        const GlyphMasks& masks) {
    const __m512i bit = _mm512_set1_epi64(0x0102040810204080LL);   // 0x80 for the leftmost pixel
    const __m512i ink = _mm512_set1_epi8(static_cast<char>(colour));
    const long long ones = 0x0101010101010101LL;   // in each 16-byte lane: byte 0 eight times, byte 1 eight times
    const __m512i firstPick = _mm512_set_epi64(ones, 0, ones, 0, ones, 0, ones, 0);
    const __m512i nextRow = _mm512_set1_epi8(2);
    int k = 0;
    for (; k + 7 < count; k += 8) {
        const char* c = text + k;
        __m512i a = _mm512_castsi128_si512(GlyphAvx2(masks, c[0])), b = _mm512_castsi128_si512(GlyphAvx2(masks, c[1]));
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[2]), 1);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[3]), 1);
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[4]), 2);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[5]), 2);
        a = _mm512_inserti32x4(a, GlyphAvx2(masks, c[6]), 3);
        b = _mm512_inserti32x4(b, GlyphAvx2(masks, c[7]), 3);
        __m512i top = _mm512_unpacklo_epi8(a, b), bottom = _mm512_unpackhi_epi8(a, b);   // rows 0-7, 8-15
        uint8_t* cell = first + k * kCellWidth;
        __m512i pick = firstPick;
        for (int r = 0; r < kCellHeight / 2; r++, pick = _mm512_add_epi8(pick, nextRow)) {
            uint8_t* upper = cell + r * kScreenWidth;
            uint8_t* lower = cell + (r + kCellHeight / 2) * kScreenWidth;
            __mmask64 inkUpper = _mm512_test_epi8_mask(_mm512_shuffle_epi8(top, pick), bit);
            __mmask64 inkLower = _mm512_test_epi8_mask(_mm512_shuffle_epi8(bottom, pick), bit);
            // As with four cells, an empty row of eight is not loaded and stored.
            if (inkUpper) _mm512_storeu_si512(upper, _mm512_xor_si512(_mm512_loadu_si512(upper), _mm512_maskz_mov_epi8(inkUpper, ink)));
            if (inkLower) _mm512_storeu_si512(lower, _mm512_xor_si512(_mm512_loadu_si512(lower), _mm512_maskz_mov_epi8(inkLower, ink)));
        }
    }
    return k;
}
#endif

}  // namespace

void LimitVectorUnits(int widest) { vectorLimit = std::clamp(widest, 0, kWidestVectors); }

#ifdef TIVORA_AVX2_PATHS
bool words::FillRowsWide(uint8_t* row, int width, int rows, int colour) {
    if (width >= 64 && HasAvx512()) {
        FillRowsAvx512(row, width, rows, colour);
        return true;
    }
    if (width >= 32 && HasAvx2()) {
        FillRowsAvx2(row, width, rows, colour);
        return true;
    }
    return false;
}

int words::XorCellsWide(uint8_t* first, const char* text, int count, int colour, const GlyphMasks& masks) {
    int done = 0;
    if (HasAvx512Bw()) done = XorEightsAvx512(first, text, count, colour, masks);
    if (count - done >= 4 && HasAvx2()) done += XorQuadsAvx2(first + done * kCellWidth, text + done, count - done, colour, masks);
    return done;
}
#endif

}  // namespace pc
