// Writes the state dump's JSON, for the dump files and the page alike.
// The whole JSON library would more than double what the page adds to the shell, so only
// its number formatting is used; the strings are escaped here as it escapes them.
#include "front/core/state_json.h"

#include <nlohmann/detail/conversions/to_chars.hpp>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/state_fields.h"
#include "pc/machine.h"

namespace front {

namespace {

// A JSON object or array being written: commas between its members.
struct Json {
    std::string out;
    bool first = true;

    void Separate() {
        if (!first) out += ',';
        first = false;
    }
    void Key(const char* name) {
        Separate();
        out += '"';
        out += name;
        out += "\":";
        first = true;   // the value that follows needs no comma of its own
    }
    void Open(char bracket) {
        Separate();
        out += bracket;
        first = true;
    }
    void Close(char bracket) {
        out += bracket;
        first = false;
    }
};

// The length of the valid UTF-8 sequence at s[i], or 0 when none starts there; `valid`
// then counts the bytes of it that were right before one was wrong or the text ended.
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

// A text as a JSON string: quotes, backslashes and control characters escaped, and each
// broken UTF-8 sequence (its valid start, or one bad byte alone) one U+FFFD.
void PutString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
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

void PutInteger(Json& j, int64_t v) {
    j.Separate();
    char digits[24];
    char* end = digits + sizeof digits;
    char* at = end;
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (v < 0) *--at = '-';
    j.out.append(at, static_cast<size_t>(end - at));
}

// As the dump writes the shell's numbers: whole ones as integers (320, not 320.0), the
// rest in the library's shortest form, and those no JSON number holds as null.
void PutNumber(Json& j, double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9e15) {
        PutInteger(j, static_cast<int64_t>(v));
        return;
    }
    j.Separate();
    if (!std::isfinite(v)) {
        j.out += "null";
        return;
    }
    char text[64];
    char* end = nlohmann::detail::to_chars(text, text + sizeof text, v);
    j.out.append(text, static_cast<size_t>(end - text));
}

void PutText(Json& j, std::string_view text) {
    j.Separate();
    PutString(j.out, text);
}

// The shell's parts, each written as the field list names it.
struct Fields {
    Json& j;
    template <class T>
    void operator()(const char* name, const T& value) const {
        j.Key(name);
        if constexpr (std::is_arithmetic_v<T>) {
            PutNumber(j, value);
        } else if constexpr (std::is_array_v<T>) {   // the taskbar's slot table, slots 1 on
            j.Open('[');
            for (size_t k = 1; k < std::extent_v<T>; k++) PutNumber(j, value[k]);
            j.Close(']');
        } else {
            PutText(j, value.View());
        }
    }
};

struct Parts {
    Json& j;
    template <class Record>
    void Object(const char* name, const Record& record) {
        j.Key(name);
        Object(record);
    }
    template <class Record>
    void Object(const Record& record) {
        j.Open('{');
        VisitFields(record, Fields{j});
        j.Close('}');
    }
    template <class At>
    void Records(const char* name, int count, At at) {
        j.Key(name);
        j.Open('[');
        for (int i = 0; i < count; i++) Object(at(i));
        j.Close(']');
    }
};

}  // namespace

std::string StateJson() {
    const pc::Machine& m = pc::M();
    Json j;
    j.Open('{');
    j.Key("time"); PutInteger(j, m.timeUs / 1000);
    j.Key("ended"); j.Separate(); j.out += m.ended ? "true" : "false";
    j.Key("screenMode"); PutText(j, m.mode == pc::ScreenMode::Graphics ? "graphics" : "text");
    j.Key("pointerCounter"); PutInteger(j, m.pointerCounter);
    j.Key("beeps"); PutInteger(j, m.beeps);
    j.Key("textColour"); PutInteger(j, m.textColour);
    VisitParts(shell, Parts{j});
    j.Close('}');
    return j.out;
}

}  // namespace front
