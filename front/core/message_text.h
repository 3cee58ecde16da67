// Values echoed in messages: unprintable bytes escaped, long values cut short.
#pragma once
#include <string>
#include <string_view>

namespace front {

constexpr size_t kShownValueBytes = 40;   // an echoed value longer than this is cut

// The value as a message may show it: control bytes, DEL, a byte-order mark and bytes
// that are not UTF-8 as \xNN; cut after kShownValueBytes with "..." appended.
std::string ShownValue(std::string_view value);

// A whole message made safe for a terminal: unprintable bytes escaped, nothing cut.
std::string EscapedText(std::string_view text);

}  // namespace front
