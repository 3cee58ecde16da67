// Option values checked by hand, so that their messages stay short and name what is wrong.
#include "front/host/option_values.h"

#include <cctype>
#include <string_view>

#include "front/core/message_text.h"

namespace front {

std::optional<int64_t> ParseUntilMs(const std::string& text, std::string& error) {
    std::string_view digits = text;
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative || (!digits.empty() && digits[0] == '+')) digits.remove_prefix(1);
    bool allDigits = !digits.empty();
    for (char c : digits) allDigits &= std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!allDigits) {
        error = "--until: '" + ShownValue(text) + "' is not a whole number of milliseconds";
        return std::nullopt;
    }
    if (negative) {
        error = "--until: a time limit cannot be negative";
        return std::nullopt;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    const std::string limit = std::to_string(kMaxUntilMs);
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        error = "--until: at most " + limit + " ms, the longest the clock can hold";
        return std::nullopt;
    }
    return std::stoll(std::string(digits));
}

std::string EmptyValueError(const std::vector<GivenValue>& values) {
    for (const GivenValue& v : values)
        if (v.given && v.value->empty()) return std::string(v.option) + ": the value is empty";
    return "";
}

std::string ShortenEchoedArguments(std::string message, int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string shown = ShownValue(arg);
        if (arg.empty() || shown == arg) continue;
        for (size_t at = message.find(arg); at != std::string::npos; at = message.find(arg, at + shown.size()))
            message.replace(at, arg.size(), shown);
    }
    return message;
}

}  // namespace front
