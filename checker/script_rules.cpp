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

// A file whose first bytes are largely control codes other than tabs and line ends is no script.
bool LooksBinary(std::string_view text) {
    // more than one byte in ten, and more than a few stray ones in a short script
    constexpr size_t kSample = 8192, kShare = 10, kFewest = 16;
    std::string_view sample = text.substr(0, kSample);
    size_t control = 0;
    for (char ch : sample) {
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) control++;
    }
    return control >= kFewest && control * kShare > sample.size();
}

// Findings about the file's bytes; false when the file is too far from plain text for more.
bool CheckBytes(std::string_view text, std::vector<ScriptFinding>& out) {
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
        out.push_back({0, Severity::Warning, Code::Utf16,
                       "the file is UTF-16 (it begins with a UTF-16 byte-order mark): the shell reads it byte by byte "
                       "and drops the NUL bytes, so save it as plain ASCII", {}});
        return false;
    }
    if (LooksBinary(text)) {
        out.push_back({0, Severity::Warning, Code::BinaryFile,
                       "this is no text file (a binary file, or text in another encoding): the shell would read its "
                       "bytes as commands; name a plain ASCII script", {}});
        return false;
    }
    size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        auto count = std::count(text.begin(), text.end(), '\0');
        out.push_back({nul, Severity::Warning, Code::NulBytes,
                       "the shell drops NUL bytes, and this file has " + std::to_string(count) +
                           ": is it saved as UTF-16 or as a binary file? save it as plain ASCII", {}});
    }
    return true;
}

// Every line feed alone gets its carriage return: an edit each, or past kMostLineEndEdits
// of them one edit of the whole text, so that a file of line feeds costs one copy of
// itself and not an edit for every byte.
std::vector<Edit> LineEndFix(const std::string& text) {
    constexpr size_t kMostLineEndEdits = 4096;
    auto alone = [&text](size_t i) { return text[i] == '\n' && (i == 0 || text[i - 1] != '\r'); };
    std::vector<Edit> fix;
    for (size_t i = 0; i < text.size() && fix.size() <= kMostLineEndEdits; i++)
        if (alone(i)) fix.push_back({i, 0, "\r", 0, 0, 0, 0});
    if (fix.size() <= kMostLineEndEdits) return fix;
    Edit whole{0, text.size(), "", 0, 0, 0, 0};
    whole.text.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); i++) {
        if (alone(i)) whole.text.push_back('\r');
        whole.text.push_back(text[i]);
    }
    return {std::move(whole)};
}

// Findings about how the reader takes one item; false when what it does to the line ends
// makes every other finding about the item beside the point.
bool CheckReading(const Script& s, const Item& item, std::vector<ScriptFinding>& out) {
    if (item.firstLoneLineFeed != kNoPlace && !item.from.empty() && item.from.back() > item.firstLoneLineFeed) {
        int first = s.lines.Line(item.start), last = s.lines.Line(item.from.back());
        // The one fix is the file's, so the first such finding carries it; it would touch
        // every later one's.
        bool carries = std::none_of(out.begin(), out.end(), [](const ScriptFinding& f) { return f.code == Code::LfLineEnd; });
        std::vector<Edit> fix = carries ? LineEndFix(s.file.Text()) : std::vector<Edit>{};
        out.push_back({item.firstLoneLineFeed, Severity::Warning, Code::LfLineEnd,
                       "this line ends with a line feed alone: the shell does not end a command there, so lines " +
                           std::to_string(first) + " to " + std::to_string(last) + " run together as one, " +
                           Quoted(CommandOf(item)) + "; save the file with CR LF line ends",
                       std::move(fix)});
        return false;
    }
    if (item.quoted && item.firstLineBreak != kNoPlace) {
        std::string where = item.closed ? "closes only on line " + std::to_string(s.lines.Line(item.closingQuote)) +
                                              ", so the line breaks before it are part of this command (each "
                                              "shows as a hollow box)"
                                        : "never closes, so the rest of the file, to line " +
                                              std::to_string(s.lines.Line(item.end == 0 ? 0 : item.end - 1)) +
                                              ", is this one command, line breaks and all";
        out.push_back({item.start, Severity::Warning, Code::OpenQuote, "this double quote " + where, {}});
        return false;
    }
    if (item.cutAt != kNoPlace)
        out.push_back({item.cutAt, Severity::Warning, Code::LongCommand,
                       "this command is " + std::to_string(item.keptLength) +
                           " characters long: the shell keeps the first 255, and the rest, from here, is lost", {}});
    return true;
}

void AddLineFindings(const Script& s, const Item& item, const std::vector<LineFinding>& found,
                     std::vector<ScriptFinding>& out) {
    for (const LineFinding& f : found) {
        std::vector<Edit> fix;
        if (f.fix) {
            size_t from = s.Place(item, f.fix->from), to = s.Place(item, f.fix->from + f.fix->length);
            // Only where those characters stand together in the file (no NUL dropped between them).
            if (to - from == f.fix->length) fix.push_back({from, f.fix->length, f.fix->text});
        }
        out.push_back({s.Place(item, f.at), f.severity, f.code, f.text, std::move(fix)});
    }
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
                out.push_back({at, Severity::Warning, Code::CommaInNote,
                               "the comma ends this line's note: " + Quoted(CommandOf(items[i])) +
                                   " after it runs as a command", {}});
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
        if (afterQuote && rest.empty()) {
            continue;   // only a line feed after the quote: an empty command, which does nothing
        } else if (afterQuote) {
            out.push_back({next.start, Severity::Warning, Code::TextAfterQuote,
                           rest + " after the closing quote is a line of its own, ignored; put it inside the quotes", {}});
        } else if (TakesText(keyword)) {
            int line = s.lines.Line(items[i].start);
            std::string_view whole = std::string_view(s.file.Text()).substr(
                items[i].start, s.lines.LineEnd(line) - items[i].start);
            whole = TrimTrailingBlanks(whole);
            bool quotable = whole.find('"') == std::string_view::npos;
            std::string fix = !quotable ? "a command cannot hold both a comma and a double quote"
                                        : "to keep the comma, put the whole line in double quotes: \"" +
                                              EscapedText(whole) + "\"";
            std::vector<Edit> edits;
            if (quotable) edits = {{items[i].start, 0, "\""}, {items[i].start + whole.size(), 0, "\""}};
            std::string cut = rest.empty() ? "and the comma is lost" : "and " + rest + " becomes a line of its own, ignored";
            out.push_back({items[i].comma, Severity::Warning, Code::CommaCutsText,
                           "the comma ends the command: " + WhatItKeeps(CommandOf(items[i]), keyword) + ", " + cut +
                               "; " + fix,
                           std::move(edits)});
        } else if (!rest.empty()) {
            out.push_back({items[i].comma, Severity::Note, Code::CommaAfterCommand,
                           "only " + Quoted(CommandOf(items[i])) + " runs: " + rest +
                               ", after the comma, is a line of its own, ignored", {}});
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
