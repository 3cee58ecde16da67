// The command language's keywords and argument places, for the interpreter and for tools that read scripts.
#pragma once
#include <cstddef>
#include <string_view>

// The whole-line keywords: the line, its trailing blanks removed, is exactly the keyword.
constexpr std::string_view kBeep = "BEEP";
constexpr std::string_view kMsgBox = "MSGBOX";
constexpr std::string_view kShowBar = "SHOWBAR";
constexpr std::string_view kShutdown = "SHUTDOWN";
constexpr std::string_view kHideBar = "HIDEBAR";
// The prefix keywords with their blank; each argument starts right after its keyword.
constexpr std::string_view kSay = "SAY ";
constexpr std::string_view kMin = "MIN ";
constexpr std::string_view kDel = "DEL ";
constexpr std::string_view kRead = "READ ";
constexpr std::string_view kSayIn = "SAYIN ";
constexpr std::string_view kCreateWindow = "CREATEWINDOW ";

// The eleven keywords in the order the interpreter tests them; a prefix keyword ends in its blank.
constexpr std::string_view kKeywords[] = {kBeep, kMsgBox, kSay,     kShowBar, kShutdown,    kMin,
                                          kDel,  kHideBar, kRead, kSayIn,   kCreateWindow};

constexpr bool IsPrefixKeyword(std::string_view keyword) { return !keyword.empty() && keyword.back() == ' '; }

// Character positions count from 1, as the command language writes them.
constexpr size_t ArgumentStart(std::string_view keywordAndBlank) { return keywordAndBlank.size() + 1; }
// SAYIN's window is the one character after the keyword; one more is skipped before the text.
constexpr size_t kSayInWindowChar = ArgumentStart(kSayIn);
constexpr size_t kSayInTextStart = kSayInWindowChar + 2;

// A prefix test: the keyword and its blank begin the line. Trailing blanks are gone,
// so at least one further character follows.
constexpr bool HasPrefix(std::string_view line, std::string_view keywordAndBlank) {
    return line.size() > keywordAndBlank.size() && line.substr(0, keywordAndBlank.size()) == keywordAndBlank;
}

// The test of one keyword on a line whose trailing blanks are removed.
constexpr bool PassesTest(std::string_view line, std::string_view keyword) {
    return IsPrefixKeyword(keyword) ? HasPrefix(line, keyword) : line == keyword;
}
