// The checker's rules, shared by its parts: what a command line, an item and the state at a command make of a line.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"
#include "checker/items.h"

namespace front::check {

// A finding about a command line: the character it points at (from 0), and what it says.
struct LineFinding {
    size_t at = 0;
    Severity severity = Severity::Warning;
    Code code = Code::ProseLine;
    std::string text;
    // The fix, in the line's characters: `length` from `from` become `text`; none when absent.
    struct LineEdit {
        size_t from = 0, length = 0;
        std::string text;
    };
    std::optional<LineEdit> fix;
};

// A text as findings quote it: in double quotes, unprintable bytes escaped, long ones cut.
std::string Quoted(std::string_view text);
// A keyword as written in a finding: without its blank.
std::string_view KeywordName(std::string_view keyword);

// The keyword whose test the line (trailing blanks removed) passes; empty when none.
std::string_view MatchKeyword(std::string_view line);

// A line that passes no keyword test: a warning when it looks meant as a command, a note
// when it is plain prose; nothing for an empty line.
std::optional<LineFinding> DiagnoseNoCommand(std::string_view line);

// The arguments of a line that passes the keyword's test, as far as the line alone tells
// (the READ target and the state when it runs are checked elsewhere).
void CheckArguments(std::string_view line, std::string_view keyword, std::vector<LineFinding>& out);

// The text a command draws (a SAY or SAYIN text, a title), from character `from` of the line.
void CheckDrawnText(std::string_view line, size_t from, std::string_view what, std::vector<LineFinding>& out);

// A finding at a byte of a script.
struct ScriptFinding {
    size_t offset = 0;
    Severity severity = Severity::Warning;
    Code code = Code::ProseLine;
    std::string text;
    std::vector<Edit> fix;
};

// Everything the script's own text tells: its bytes, its items as the reader takes them,
// and each command as the interpreter tests it (READ targets aside).
void CheckItems(const Script& script, std::vector<ScriptFinding>& out);

// What the state at the moment a command starts makes of it: the window and line tables
// as the dry run has them. kind says which finding it is, so a line that meets the same
// state on every reading is reported once.
struct StateFinding {
    int kind = 0;
    LineFinding finding;
};
void CheckStateAtStart(std::string_view line, std::vector<StateFinding>& out);

// The window table as a command starts: each slot's title ("" for a free slot), and the
// slot and title of the window the command opens (slot 0: it opens none).
void WindowsAtStart(std::string_view line, std::vector<std::string>& titles, int& opens, std::string& opensTitle);

}  // namespace front::check
