// The options as --help lists them, and the facts of each that the guide and the manual page must state too.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct HelpOption {
    std::vector<std::string> names;   // "-h", "--help"
    std::string front;                // "headless" or "window" for the options marked so, else empty
    std::string text;                 // the rest of its line: its value and what it does
};

// Every option line of --help ("  -h,--help  ..." and "  --until MS  ...").
std::vector<HelpOption> HelpOptions();

// The facts a text states that another must repeat: its numbers as written (10000,
// 12:00:00.00, 4:3, the 6 of Ctrl+F6) and the choices of a value ({integer,sharp}).
std::set<std::string> Facts(const std::string& text);
// What a page says of an option, as words and numbers: every word and every number in it.
std::set<std::string> Words(const std::string& text);

}  // namespace testing_support
