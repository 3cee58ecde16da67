// Checking the executable's option values that need more than a type: the time limit, empty names.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace front {

// The longest --until the machine's microsecond clock can hold.
constexpr int64_t kMaxUntilMs = INT64_MAX / 1000;

// "--until" text as whole milliseconds 0..kMaxUntilMs; nullopt with a short message.
std::optional<int64_t> ParseUntilMs(const std::string& text, std::string& error);

// A file or time option given with an empty value.
struct GivenValue {
    const char* option;
    bool given;
    const std::string* value;
};
// The message for the first empty value, or "".
std::string EmptyValueError(const std::vector<GivenValue>& values);

// A command-line parser's message with every long or unprintable argument it echoes
// shown short and escaped.
std::string ShortenEchoedArguments(std::string message, int argc, char** argv);

}  // namespace front
