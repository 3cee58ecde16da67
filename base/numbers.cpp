// Number conversions in the shell's own forms, and the checked store into 16-bit fields.
#include "base/numbers.h"

#include <cstdio>
#include <cstdlib>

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

// Collected by hand for strtod: the web build's standard library has no floating-point
// std::from_chars.
double ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') i++;
    std::string digits;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { digits += text[i++]; any = true; }
    if (i < text.size() && text[i] == '.') {
        digits += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { digits += text[i++]; any = true; }
    }
    if (!any) return 0.0;
    return std::strtod(digits.c_str(), nullptr);
}
