// What a script's own text tells: its bytes, its line ends, commas and quotes, and each item's command.
#include <algorithm>

#include "base/numbers.h"
#include "commands/language.h"
#include "checker/rules.h"
#include "front/core/message_text.h"

namespace front::check {

namespace {

std::string_view CommandOf(const Item& item) { return TrimTrailingBlanks(item.text); }

bool TakesText(std::string_view keyword) {
    return keyword == kSay || keyword == kSayIn || keyword == kCreateWindow || keyword == kRead;
}

// What a text command keeps of a line that a comma has cut.
std::string WhatItKeeps(std::string_view line, std::string_view keyword) {
    std::string_view arg = line.substr(ArgumentStart(keyword) - 1);
    if (keyword == kSay) return "SAY shows " + Quoted(arg);
    if (keyword == kCreateWindow) return "the title is " + Quoted(arg);
    if (keyword == kRead) return "READ opens " + Quoted(arg);
    return "SAYIN writes " + Quoted(line.size() >= kSayInTextStart ? line.substr(kSayInTextStart - 1) : "");
}

// Findings about the file's bytes; false when the file is too far from plain text for more.
bool CheckBytes(std::string_view text, std::vector<ScriptFinding>& out) {
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        out.push_back({0, Severity::Warning,
                       "the file is UTF-16 (it begins with a UTF-16 byte-order mark): the shell reads it byte by byte "
                       "and drops the NUL bytes, so save it as plain ASCII"});
        return false;
    }
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        auto count = std::count(text.begin(), text.end(), '\0');
        out.push_back({nul, Severity::Warning,
                       "the shell drops NUL bytes, and this file has " + std::to_string(count) +
                           ": is it saved as UTF-16 or as a binary file? save it as plain ASCII"});
    }
    return true;
}

// Findings about how the reader takes one item; false when what it does to the line ends
// makes every other finding about the item beside the point.
bool CheckReading(const Script& s, const Item& item, std::vector<ScriptFinding>& out) {
    if (item.firstLoneLineFeed != kNoPlace && !item.from.empty() && item.from.back() > item.firstLoneLineFeed) {
        int first = s.lines.Line(item.start), last = s.lines.Line(item.from.back());
        out.push_back({item.firstLoneLineFeed, Severity::Warning,
                       "this line ends with a line feed alone: the shell does not end a command there, so lines " +
                           std::to_string(first) + " to " + std::to_string(last) + " run together as one, " +
                           Quoted(CommandOf(item)) + "; save the file with CR LF line ends"});
        return false;
    }
    if (item.quoted && item.firstLineBreak != kNoPlace) {
        std::string where = item.closed ? "closes only on line " + std::to_string(s.lines.Line(item.closingQuote)) +
                                              ", so the line breaks before it are part of this command (each "
                                              "shows as a hollow box)"
                                        : "never closes, so the rest of the file, to line " +
                                              std::to_string(s.lines.Line(item.end == 0 ? 0 : item.end - 1)) +
                                              ", is this one command, line breaks and all";
        out.push_back({item.start, Severity::Warning, "this double quote " + where});
        return false;
    }
    if (item.cutAt != kNoPlace)
        out.push_back({item.cutAt, Severity::Warning,
                       "this command is " + std::to_string(item.keptLength) +
                           " characters long: the shell keeps the first 255, and the rest, from here, is lost"});
    return true;
}

void AddLineFindings(const Script& s, const Item& item, const std::vector<LineFinding>& found,
                     std::vector<ScriptFinding>& out) {
    for (const LineFinding& f : found) out.push_back({s.Place(item, f.at), f.severity, f.text});
}

// The items that the reader takes from one line: each but the last ended by a comma, or by
// a closing quote with more on the line.
void CheckLine(const Script& s, size_t first, size_t last, const std::vector<bool>& joined,
               std::vector<ScriptFinding>& out) {
    const std::vector<Item>& items = s.items;
    size_t lead = first;
    while (lead <= last && CommandOf(items[lead]).find_first_not_of(" \t") == std::string_view::npos) lead++;
    if (lead > last || joined[lead]) return;
    std::string_view leadKeyword = MatchKeyword(CommandOf(items[lead]));
    if (leadKeyword.empty()) {
        std::optional<LineFinding> d = DiagnoseNoCommand(CommandOf(items[lead]));
        if (!d) return;
        if (d->severity == Severity::Note) {
            // A note that a comma cuts short lets what follows run.
            for (size_t i = lead + 1; i <= last; i++) {
                if (MatchKeyword(CommandOf(items[i])).empty()) continue;
                const Item& before = items[i - 1];
                size_t at = before.comma != kNoPlace ? before.comma : items[i].start;
                out.push_back({at, Severity::Warning,
                               "the comma ends this line's note: " + Quoted(CommandOf(items[i])) +
                                   " after it runs as a command"});
                return;
            }
        }
        AddLineFindings(s, items[lead], {*d}, out);
        return;
    }
    for (size_t i = lead; i < last; i++) {
        std::string_view keyword = MatchKeyword(CommandOf(items[i]));
        const Item& next = items[i + 1];
        if (keyword.empty() || joined[i + 1] || !MatchKeyword(CommandOf(next)).empty()) continue;
        std::optional<LineFinding> d = DiagnoseNoCommand(CommandOf(next));
        if (d && d->severity == Severity::Warning) {
            AddLineFindings(s, next, {*d}, out);
            continue;
        }
        bool afterQuote = items[i].ending == ItemEnd::Other;
        std::string rest = CommandOf(next).empty() ? "" : Quoted(CommandOf(next));
        if (afterQuote) {
            out.push_back({next.start, Severity::Warning,
                           rest + " after the closing quote is a line of its own, ignored; put it inside the quotes"});
        } else if (TakesText(keyword)) {
            int line = s.lines.Line(items[i].start);
            std::string_view whole = std::string_view(s.file.Text()).substr(
                items[i].start, s.lines.LineEnd(line) - items[i].start);
            whole = TrimTrailingBlanks(whole);
            std::string fix = whole.find('"') != std::string_view::npos
                                  ? "a command cannot hold both a comma and a double quote"
                                  : "to keep the comma, put the whole line in double quotes: \"" +
                                        EscapedText(whole) + "\"";
            std::string cut = rest.empty() ? "and the comma is lost" : "and " + rest + " becomes a line of its own, ignored";
            out.push_back({items[i].comma, Severity::Warning,
                           "the comma ends the command: " + WhatItKeeps(CommandOf(items[i]), keyword) + ", " + cut +
                               "; " + fix});
        } else if (!rest.empty()) {
            out.push_back({items[i].comma, Severity::Note,
                           "only " + Quoted(CommandOf(items[i])) + " runs: " + rest +
                               ", after the comma, is a line of its own, ignored"});
        }
    }
}

}  // namespace

void CheckItems(const Script& s, std::vector<ScriptFinding>& out) {
    if (!CheckBytes(std::string_view(s.file.Text()).substr(0, s.checkedBytes), out)) return;
    const std::vector<Item>& items = s.items;
    std::vector<bool> joined(items.size(), false);
    for (size_t i = 0; i < items.size(); i++) {
        joined[i] = !CheckReading(s, items[i], out);
        std::string_view line = CommandOf(items[i]);
        std::string_view keyword = MatchKeyword(line);
        if (joined[i] || keyword.empty()) continue;
        std::vector<LineFinding> found;
        CheckArguments(line, keyword, found);
        AddLineFindings(s, items[i], found, out);
    }
    for (size_t first = 0; first < items.size();) {
        size_t last = first;
        while (last + 1 < items.size() &&
               (items[last].ending == ItemEnd::Comma || items[last].ending == ItemEnd::Other) &&
               s.lines.Line(items[last + 1].start) == s.lines.Line(items[last].end == 0 ? 0 : items[last].end - 1))
            last++;
        CheckLine(s, first, last, joined, out);
        first = last + 1;
    }
}

}  // namespace front::check
