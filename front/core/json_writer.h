// A small JSON writer for the texts front ends build by hand: the page's dump, shell events, the shell's tree.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace front {

// A JSON text being written: commas between the members of each object or array. The
// whole JSON library would more than double what the page adds to the shell, so only its
// number formatting is used; strings are escaped as it escapes them.
struct JsonWriter {
    std::string out;
    bool first = true;

    void Separate();
    void Key(const char* name);
    void Open(char bracket);
    void Close(char bracket);
    void Integer(int64_t v);
    // Whole numbers as integers (320, not 320.0), the rest in the library's shortest
    // form, and those no JSON number holds as null.
    void Number(double v);
    void Text(std::string_view text);
    void Bool(bool v);
};

// The length of the valid UTF-8 sequence at s[i] (no overlong forms, surrogates or code
// points past U+10FFFF), or 0 when none starts there; `valid` then counts the bytes of it
// that were right before one was wrong or the text ended.
size_t Utf8Length(std::string_view s, size_t i, size_t& valid);

// A text as a JSON string: quotes, backslashes and control characters escaped, and each
// broken UTF-8 sequence (its valid start, or one bad byte alone) one U+FFFD.
void PutJsonString(std::string& out, std::string_view s);

}  // namespace front
