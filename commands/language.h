// The command language's keywords, their table and argument places, for the interpreter and for tools that read scripts.
#pragma once
#include <cstddef>
#include <span>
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

constexpr bool IsPrefixKeyword(std::string_view keyword) { return !keyword.empty() && keyword.back() == ' '; }

// How a keyword's test compares the line (its trailing blanks removed).
enum class KeywordMatch {
    WholeLine,   // the line is exactly the keyword
    Prefix,      // the keyword and its blank begin the line, and something follows
};

// One row of the language: the keyword as tested (a prefix keyword with its blank), how
// it is matched, and the command it runs, given the whole line.
struct Keyword {
    std::string_view keyword;
    KeywordMatch match;
    void (*run)(std::string_view line);
};

// The eleven keywords in the order the interpreter tests them (commands/interpreter.cpp):
// every test is made on every line, and no line can pass two of them.
std::span<const Keyword> Keywords();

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
constexpr bool PassesTest(std::string_view line, const Keyword& k) {
    return k.match == KeywordMatch::Prefix ? HasPrefix(line, k.keyword) : line == k.keyword;
}
