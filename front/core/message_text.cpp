// Escaping and cutting echoed values, so that a message never writes raw control bytes or megabytes.
#include "front/core/message_text.h"

#include <cstdio>

namespace front {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when there is none.
size_t Utf8Length(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; k++)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    // A byte-order mark is invisible: show it as its bytes.
    if (s.substr(i, n) == "\xEF\xBB\xBF") return 0;
    return n;
}

// Appends the escaped form of s[i...] for one character; returns the bytes taken.
size_t AppendShown(std::string& out, std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
        return 1;
    }
    size_t n = c >= 0x80 ? Utf8Length(s, i) : 0;
    if (n > 0) {
        out.append(s.substr(i, n));
        return n;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
    return 1;
}

}  // namespace

std::string ShownValue(std::string_view value) {
    std::string out;
    size_t i = 0;
    while (i < value.size() && out.size() < kShownValueBytes) i += AppendShown(out, value, i);
    if (i < value.size()) out += "...";
    return out;
}

std::string EscapedText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            out.push_back('\n');
            i++;
        } else {
            i += AppendShown(out, text, i);
        }
    }
    return out;
}

}  // namespace front
