// Packs a checkpoint against the one before, eight bytes at a time where they are the same, and unpacks it.
#include "front/core/history_pack.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace front {

namespace {

// Shorter runs of the same bytes go into a literal.
constexpr size_t kShortestRun = 8;

void PutStep(std::string& out, char tag, size_t count) {
    const uint32_t n = static_cast<uint32_t>(count);
    out += tag;
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

uint64_t Word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The first byte of the word x != 0 marks, in memory order.
size_t FirstDifferentByte(uint64_t x) {
    if constexpr (std::endian::native == std::endian::little) return static_cast<size_t>(__builtin_ctzll(x)) / 8;
    else return static_cast<size_t>(__builtin_clzll(x)) / 8;
}

// How many of the n bytes at a are the same as those at b, from the first on. A checkpoint
// is mostly the one before (the screen, the tables), so this is where packing spends its
// time: it looks at words.
size_t SameLength(const char* a, const char* b, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8)
        if (uint64_t x = Word(a + k) ^ Word(b + k)) return k + FirstDifferentByte(x);
    while (k < n && a[k] == b[k]) k++;
    return k;
}

// How many of the n >= 1 bytes at p are the same as the first.
size_t RepeatLength(const char* p, size_t n) {
    size_t k = 1;
    while (k < n && p[k] == p[0]) k++;
    return k;
}

}  // namespace

void PackCheckpoint(std::string_view raw, const char* before, std::string& out, size_t sameAt, size_t sameBytes) {
    const char* r = raw.data();
    const size_t n = raw.size();
    size_t literal = 0, i = 0;   // the literal bytes not yet put start at literal
    auto flush = [&](size_t end) {
        if (end > literal) {
            PutStep(out, 'L', end - literal);
            out.append(r + literal, end - literal);
        }
    };
    while (i < n) {
        if (sameBytes > 0 && i == sameAt) {
            flush(i);
            PutStep(out, 'S', sameBytes);
            literal = i += sameBytes;
            continue;
        }
        // Nothing before the known stretch runs into it.
        const size_t end = sameBytes > 0 && i < sameAt ? sameAt : n;
        const size_t same = before ? SameLength(r + i, before + i, end - i) : 0;
        if (same >= kShortestRun || (same > 0 && i + same == end)) {
            flush(i);
            PutStep(out, 'S', same);
            literal = i += same;
            continue;
        }
        const size_t repeat = RepeatLength(r + i, end - i);
        if (repeat >= kShortestRun) {
            flush(i);
            PutStep(out, 'R', repeat);
            out += r[i];
            literal = i += repeat;
            continue;
        }
        i++;
    }
    flush(n);
}

void UnpackCheckpoint(const std::string& packed, std::string& raw) {
    size_t at = 0, out = 0;
    while (at + 5 <= packed.size()) {
        const char tag = packed[at];
        uint32_t count = 0;
        std::memcpy(&count, packed.data() + at + 1, sizeof count);
        at += 5;
        const size_t room = raw.size() - out;
        const size_t n = count < room ? count : room;
        if (tag == 'R' && at < packed.size()) {
            std::memset(raw.data() + out, packed[at], n);
            at++;
        } else if (tag == 'L') {
            std::memcpy(raw.data() + out, packed.data() + at, std::min(n, packed.size() - at));
            at += count;
        }
        out += n;
    }
}

}  // namespace front
