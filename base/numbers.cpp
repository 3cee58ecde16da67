// Number conversions in the shell's own forms, and the checked store into 16-bit fields.
#include "base/numbers.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "base/trap_hook.h"

void StoreInt16(int16_t& field, double value) {
    int16_t v;
    if (FitsInt16(value, v)) field = v;
    else RaiseError();
}

std::string NumberText(double value) {
    char buf[64];
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(value));
    } else {
        std::snprintf(buf, sizeof buf, "%.7g", std::fabs(value));
    }
    return std::string(value < 0 ? "-" : " ") + buf;
}

double ReadNumber(std::string_view text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0.0;
    text.remove_prefix(start);
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
    // from_chars would also take "inf", "nan" or a second sign: only a digit or the
    // point may follow, and the fixed format leaves an exponent unread.
    if (text.empty() || !(text[0] == '.' || std::isdigit(static_cast<unsigned char>(text[0])))) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::invalid_argument) return 0.0;   // a lone point
    if (error == std::errc::result_out_of_range) {
        // Too large for a double reads as infinity, too small as zero.
        const size_t first = text.find_first_not_of('0');
        value = first != std::string_view::npos && std::isdigit(static_cast<unsigned char>(text[first])) ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}
