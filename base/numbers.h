// Number and text rules shared by every layer: rounding, 16-bit fields, number texts, fixed texts.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
// The machine never leaves the default rounding mode, so nearbyint rounds this way.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// A number rounded for a signed 16-bit place; false when it does not fit (or is not a number).
inline bool FitsInt16(double v, int16_t& out) {
    // A whole number in range, nearly every call, needs no rounding.
    if (v >= -32768.0 && v <= 32767.0 && v == static_cast<double>(static_cast<int>(v))) {
        out = static_cast<int16_t>(v);
        return true;
    }
    if (!std::isfinite(v)) return false;
    double r = RoundHalfEven(v);
    if (r < -32768.0 || r > 32767.0) return false;
    out = static_cast<int16_t>(r);
    return true;
}

// Stores a number into a 16-bit record field. A value that does not fit is a
// run-time error for the trap (raised through base/trap_hook.h), and the field keeps
// what it held.
void StoreInt16(int16_t& field, double value);

// The standard number-to-text conversion: a blank before a non-negative number,
// a minus sign before a negative one, then the digits (" 12", "-3", " 0.5").
std::string NumberText(double value);

// Reads a decimal number from a text: leading blanks skipped, then an optional sign,
// digits and a fraction; a text without a number reads as 0.
double ReadNumber(std::string_view text);

// Removes trailing blanks (code 32 only); tabs and other characters stay.
inline std::string_view TrimTrailingBlanks(std::string_view s) {
    size_t n = s.size();
    // Fixed fields are mostly blanks: skip them 32 and then eight at a time first. A repaint
    // reads some sixty 255-character fields, and find_last_not_of's byte-at-a-time loop made
    // it a third slower (RedrawDesktop went from 3x to 4x its memset floor).
    while (n >= 32 && std::memcmp(s.data() + n - 32, "                                ", 32) == 0) n -= 32;
    while (n >= 8 && std::memcmp(s.data() + n - 8, "        ", 8) == 0) n -= 8;
    while (n > 0 && s[n - 1] == ' ') n--;
    return s.substr(0, n);
}

// A fixed-length text field: a longer value is cut, a shorter one filled with blanks,
// and reading it back removes the trailing blanks.
template <size_t N>
struct FixedText {
    char chars[N];
    // Constant, so that the shell's state as loaded is made at build time (base/state.cpp).
    constexpr FixedText() : chars() {
        for (char& c : chars) c = ' ';
    }
    void Set(std::string_view v) {
        size_t n = v.size() < N ? v.size() : N;
        std::memcpy(chars, v.data(), n);
        std::memset(chars + n, ' ', N - n);
    }
    std::string_view Raw() const { return std::string_view(chars, N); }
    std::string_view View() const { return TrimTrailingBlanks(Raw()); }   // valid while the field lives
    std::string Get() const { return std::string(View()); }
};
constexpr size_t kTextField = 255;
using Text255 = FixedText<kTextField>;
