// The hand-built JSON texts' writer: members and commas, integers, numbers, and strings escaped as the library does.
#include "front/core/json_writer.h"

#include <nlohmann/detail/conversions/to_chars.hpp>

#include <cmath>

namespace front {

size_t Utf8Length(std::string_view s, size_t i, size_t& valid) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t lead = b(i);
    valid = 0;
    if (lead < 0x80) return 1;
    size_t length;
    uint8_t low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;          // no overlong forms
        if (lead == 0xED) high = 0x9F;         // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;         // nothing past U+10FFFF
    } else {
        return 0;
    }
    valid = 1;
    for (size_t k = 1; k < length; k++) {
        if (i + k >= s.size()) return 0;
        uint8_t c = b(i + k);
        if (k == 1 ? c < low || c > high : c < 0x80 || c > 0xBF) return 0;
        valid++;
    }
    return length;
}

void PutJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Plain printable ASCII, most of any text, goes on in one piece.
        size_t plain = i;
        while (plain < s.size() && s[plain] >= 0x20 && s[plain] < 0x7f && s[plain] != '"' && s[plain] != '\\') plain++;
        if (plain > i) {
            out.append(s.substr(i, plain - i));
            i = plain;
            continue;
        }
        size_t valid = 0;
        size_t n = Utf8Length(s, i, valid);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += valid > 0 ? valid : 1;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (n > 1) out.append(s.substr(i, n));
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\b') out += "\\b";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\f') out += "\\f";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
}

void JsonWriter::Separate() {
    if (!first) out += ',';
    first = false;
}

void JsonWriter::Key(const char* name) {
    Separate();
    out += '"';
    out += name;
    out += "\":";
    first = true;   // the value that follows needs no comma of its own
}

void JsonWriter::Open(char bracket) {
    Separate();
    out += bracket;
    first = true;
}

void JsonWriter::Close(char bracket) {
    out += bracket;
    first = false;
}

void JsonWriter::Integer(int64_t v) {
    Separate();
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (v < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
}

void JsonWriter::Number(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9e15) {
        Integer(static_cast<int64_t>(v));
        return;
    }
    Separate();
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char text[64];
    char* end = nlohmann::detail::to_chars(text, text + sizeof text, v);
    out.append(text, static_cast<size_t>(end - text));
}

void JsonWriter::Text(std::string_view text) {
    Separate();
    PutJsonString(out, text);
}

void JsonWriter::Bool(bool v) {
    Separate();
    out += v ? "true" : "false";
}

}  // namespace front
