// Keyword and argument rules: how the interpreter's tests and argument places treat one command line.
#include <algorithm>
#include <cstring>

#include "base/numbers.h"
#include "commands/language.h"
#include "checker/rules.h"
#include "front/core/message_text.h"
#include "pc/font.h"
#include "screen/screen.h"
#include "windows/windows.h"

namespace front::check {

namespace {

// A code the font has no glyph of shows as the stand-in that code 0, a control code, has.
bool HasOwnGlyph(unsigned char c) {
    return c != 0 && std::memcmp(pc::GlyphRows(c), pc::GlyphRows(0), pc::kGlyphHeight) != 0;
}

bool IsUpperWord(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string Upper(std::string_view w) {
    std::string u(w);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Edits (insert, delete, change, swap of neighbours) that turn one word into the other.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); i++) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); j++) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); i++)
        for (size_t j = 1; j <= b.size(); j++) {
            size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string_view ArgumentWords(std::string_view keyword) {
    if (keyword == kSay) return "a text";
    if (keyword == kMin || keyword == kDel) return "a window number";
    if (keyword == kRead) return "a file name";
    if (keyword == kSayIn) return "a window digit and a text";
    return "a title";
}

// How well what follows a misspelt word suits a keyword: 2 its very form (nothing after a
// whole-line keyword, a digit after SAYIN, MIN or DEL), 1 any text, 0 not at all.
int ArgumentFit(std::string_view keyword, std::string_view rest) {
    bool digit = !rest.empty() && rest[0] >= '0' && rest[0] <= '9';
    if (!IsPrefixKeyword(keyword)) return rest.empty() ? 2 : 0;
    if (keyword == kSayIn) return digit && rest[0] != '0' ? 2 : 0;
    if (keyword == kMin || keyword == kDel) return digit ? 2 : 0;
    return rest.empty() ? 0 : 1;
}

// The keyword nearest to a word that is none: a short keyword one edit away, a longer one two.
std::string_view NearestKeyword(std::string_view word, std::string_view rest, bool& unique) {
    std::string upper = Upper(word);
    std::string_view best;
    size_t bestDistance = 0;
    int bestFit = -1;
    for (const Keyword& row : Keywords()) {
        std::string_view k = row.keyword, name = KeywordName(k);
        size_t d = EditDistance(upper, name);
        if (d == 0 || d > (name.size() <= 5 ? 1u : 2u)) continue;
        int fit = ArgumentFit(k, rest);
        if (best.empty() || d < bestDistance || (d == bestDistance && fit > bestFit)) {
            unique = true;
            best = k;
            bestDistance = d;
            bestFit = fit;
        } else if (d == bestDistance && fit == bestFit) {
            unique = false;   // another keyword just as near: no single fix
        }
    }
    return best;
}

// The longest keyword the line begins with, exactly as written; empty when none.
std::string_view KeywordAtStart(std::string_view line) {
    std::string_view found;
    for (const Keyword& row : Keywords()) {
        std::string_view k = row.keyword, name = KeywordName(k);
        if (line.substr(0, name.size()) == name && name.size() > found.size()) found = k;
    }
    return found;
}

LineFinding Warn(Code code, size_t at, std::string text) {
    return LineFinding{at, Severity::Warning, code, std::move(text), std::nullopt};
}

// A warning whose one fix turns `length` characters from `from` into `text`.
LineFinding WarnFix(Code code, size_t at, std::string text, size_t from, size_t length, std::string replacement) {
    LineFinding f = Warn(code, at, std::move(text));
    f.fix = LineFinding::LineEdit{from, length, std::move(replacement)};
    return f;
}

// A keyword at the very start of the line, followed by what stops its test.
std::optional<LineFinding> DiagnoseKeywordStart(std::string_view line, std::string_view k, size_t wordEnd) {
    std::string name(KeywordName(k));
    size_t n = name.size();
    bool prefix = IsPrefixKeyword(k);
    if (line.size() == n)
        return Warn(Code::MissingArgument, 0, name + " needs " + std::string(ArgumentWords(k)) + " after it: alone it is no command");
    char c = line[n];
    if (c == '\t') {
        if (!prefix) return Warn(Code::TabAfterKeyword, n, "a tab after " + name + ": the line must be " + name + " alone, so it is no command");
        return WarnFix(Code::TabAfterKeyword, n,
                       "a tab after " + name + ": the keyword must be followed by a blank, so this is no command; write " +
                           Quoted(name + " " + std::string(line.substr(n + 1))),
                       n, 1, " ");
    }
    std::string_view rest = line.substr(n, wordEnd == std::string_view::npos ? std::string_view::npos : wordEnd - n);
    if (IsUpperWord(rest)) return std::nullopt;   // a word of its own that begins like a keyword
    if (!prefix) return Warn(Code::ExtraAfterKeyword, n, name + " takes nothing after it: this line is no command; write " + name + " alone on its line");
    return WarnFix(Code::MissingBlank, n,
                   "a blank is missing after " + name + ": this is no command; write " +
                       Quoted(name + " " + std::string(line.substr(n))),
                   n, 0, " ");
}

}  // namespace

std::string Quoted(std::string_view text) { return "\"" + ShownValue(text) + "\""; }

std::string_view KeywordName(std::string_view keyword) {
    return IsPrefixKeyword(keyword) ? keyword.substr(0, keyword.size() - 1) : keyword;
}

std::string_view MatchKeyword(std::string_view line) {
    for (const Keyword& k : Keywords())
        if (PassesTest(line, k)) return k.keyword;
    return {};
}

std::optional<LineFinding> DiagnoseNoCommand(std::string_view line) {
    size_t lead = line.find_first_not_of(" \t");
    if (lead == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(lead);
    if (lead > 0 && !MatchKeyword(rest).empty()) {
        if (line[0] == ' ')
            return WarnFix(Code::LeadingBlank, 0,
                           "the blank before " + std::string(KeywordName(MatchKeyword(rest))) +
                               " stays part of the command (a blank inside double quotes is kept), so this is no "
                               "command; remove it",
                           0, lead, "");
        return WarnFix(Code::LeadingTab, 0,
                       "a tab before " + std::string(KeywordName(MatchKeyword(rest))) +
                           " stays part of the command (only blanks are skipped before a line), so this is no "
                           "command; remove it",
                       0, lead, "");
    }
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
        !MatchKeyword(line.substr(kByteOrderMark.size())).empty())
        return WarnFix(Code::ByteOrderMark, 0,
                       "the file begins with a UTF-8 byte-order mark, which the shell keeps as the first characters "
                       "of this line, so it is no command; save the file without the mark (as plain ASCII)",
                       0, kByteOrderMark.size(), "");
    if (lead > 0) line = rest;
    size_t wordEnd = line.find_first_of(" \t");
    std::string_view word = line.substr(0, wordEnd);
    std::string_view after = wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd);
    if (std::string_view k = KeywordAtStart(line); !k.empty()) {
        if (auto f = DiagnoseKeywordStart(line, k, wordEnd)) {
            f->at += lead;
            return f;
        }
    }
    std::string upper = Upper(word);
    for (const Keyword& k : Keywords())
        if (upper == KeywordName(k.keyword))
            return WarnFix(Code::KeywordCase, lead,
                           "keywords are upper case: " + Quoted(word) + " is no command; write " +
                               Quoted(std::string(KeywordName(k.keyword)) + std::string(after)),
                           lead, word.size(), std::string(KeywordName(k.keyword)));
    if (IsUpperWord(word) || word.size() >= 6) {
        std::string_view restAfter = after.substr(std::min(after.find_first_not_of(' '), after.size()));
        bool unique = false;
        if (std::string_view k = NearestKeyword(word, restAfter, unique); !k.empty()) {
            std::string name(KeywordName(k));
            std::string fixed = IsPrefixKeyword(k) ? name + std::string(after) : name;
            LineFinding f = Warn(Code::UnknownKeyword, lead,
                                 Quoted(word) + " is no keyword: did you mean " + name + "? (" + Quoted(fixed) + ")");
            // One fix only when one keyword is nearest, and only the word changes.
            if (unique && (IsPrefixKeyword(k) || after.empty()))
                f.fix = LineFinding::LineEdit{lead, word.size(), name};
            return f;
        }
    }
    return LineFinding{lead, Severity::Note, Code::ProseLine, "no command: the shell ignores this line, as it would a comment",
                       std::nullopt};
}

void CheckDrawnText(std::string_view line, size_t from, std::string_view what, std::vector<LineFinding>& out) {
    if (from >= line.size()) return;
    std::string_view text = line.substr(from);
    std::string noun(what);
    if (text.size() > static_cast<size_t>(kMaxTextChars))
        out.push_back(Warn(Code::TextTooLong, from + kMaxTextChars, noun + " has " + std::to_string(text.size()) +
                                                     " characters, more than the 61 the shell can draw: it never "
                                                     "shows, and each painting of it counts two errors"));
    for (size_t i = 0; i < text.size(); i++) {
        auto c = static_cast<unsigned char>(text[i]);
        if (HasOwnGlyph(c) || c == '\r' || c == '\n') continue;   // line breaks have a finding of their own
        if (c == '\t') {
            out.push_back(Warn(Code::TabInText, from + i, "a tab in " + noun + " shows as a hollow box (the font has no glyph for it); "
                                                          "use blanks"));
        } else if (c >= 0x80) {
            size_t j = i;
            while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x80) j++;
            out.push_back(Warn(Code::NonAscii, from + i, noun + " holds " + Quoted(text.substr(i, j - i)) +
                                             ", which is no plain ASCII: the shell draws each of its bytes as a hollow "
                                             "box; use plain ASCII"));
        } else {
            out.push_back(Warn(Code::ControlCharacter, from + i, "a control character (" + ShownValue(text.substr(i, 1)) + ") in " + noun +
                                             " shows as a hollow box"));
        }
        return;
    }
}

namespace {

void CheckSayIn(std::string_view line, std::vector<LineFinding>& out) {
    const size_t w = kSayInWindowChar - 1, t = kSayInTextStart - 1;
    char digit = line[w];
    if (digit < '1' || digit > '9') {
        if (digit == '0') {
            out.push_back(Warn(Code::SayinWindow, w, "SAYIN 0 names no window: nothing is added (the digit names windows 1 to 9)"));
        } else if (digit == ' ') {
            std::string_view rest = line.substr(w);
            rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
            out.push_back(WarnFix(Code::SayinWindow, w,
                                  "SAYIN reads its window from the one character right after \"SAYIN \", here a "
                                  "blank: nothing is added; write " +
                                      Quoted("SAYIN " + std::string(rest)),
                                  w, line.size() - w - rest.size(), ""));
        } else {
            out.push_back(Warn(Code::SayinWindow, w, "SAYIN reads its window from the one character after \"SAYIN \", here " +
                                      Quoted(line.substr(w, 1)) + ", which is no digit 1 to 9: nothing is added"));
        }
        return;
    }
    std::string d(1, digit);
    if (line.size() == w + 1) {
        out.push_back(Warn(Code::SayinNoText, w, "SAYIN " + d + " without a text adds an empty line to window " + d +
                                  ", and the error trap runs once; write a text after the digit"));
        return;
    }
    std::string text(line.substr(t));
    char skipped = line[w + 1];
    if (skipped >= '0' && skipped <= '9') {
        std::string ten = digit == '1' && skipped == '0' ? "; a window in slot 10 cannot be written to by SAYIN" : "";
        out.push_back(Warn(Code::SayinSkipped, w + 1, "SAYIN takes a single digit: this writes " + Quoted(text) + " into window " + d +
                                      ", the " + Quoted(line.substr(w + 1, 1)) + " skipped" + ten));
    } else if (skipped != ' ') {
        out.push_back(WarnFix(Code::SayinSkipped, w + 1,
                              "the character after the window digit is skipped whatever it is: this writes " +
                                  Quoted(text) + " into window " + d + "; put a blank after the digit: " +
                                  Quoted("SAYIN " + d + " " + std::string(line.substr(w + 1))),
                              w + 1, 0, " "));
    }
    CheckDrawnText(line, t, "the line", out);
}

// MIN and DEL: the number after the keyword, read as the interpreter reads it.
void CheckSlotNumber(std::string_view line, std::string_view keyword, std::vector<LineFinding>& out) {
    std::string name(KeywordName(keyword));
    const size_t from = ArgumentStart(keyword) - 1;
    std::string_view arg = line.substr(from);
    size_t i = std::min(arg.find_first_not_of(' '), arg.size());
    size_t j = i;
    if (j < arg.size() && (arg[j] == '-' || arg[j] == '+')) j++;
    bool digits = false;
    while (j < arg.size() && arg[j] >= '0' && arg[j] <= '9') j++, digits = true;
    if (j < arg.size() && arg[j] == '.') {
        j++;
        while (j < arg.size() && arg[j] >= '0' && arg[j] <= '9') j++, digits = true;
    }
    if (!digits) {
        out.push_back(Warn(Code::SlotNumber, from + i, name + " reads a window number, and " + Quoted(arg.substr(i)) +
                                         " has none: it names no window, so nothing happens; write " +
                                         Quoted(name + " 2") + " for window 2"));
        return;
    }
    double slot = ReadNumber(arg);
    std::string written(arg.substr(i, j - i));
    if (!WindowSlot(slot)) {
        out.push_back(Warn(Code::SlotRange, from + i, "there is no window slot " + written + " (slots are 1 to 10): nothing happens"));
        return;
    }
    if (slot != RoundHalfEven(slot))
        out.push_back(Warn(Code::SlotFraction, from + i, "window numbers are whole: " + written + " names window " +
                                         NumberText(RoundHalfEven(slot)).substr(1)));
    size_t k = j;
    while (k < arg.size() && arg[k] == ' ') k++;
    if (k < arg.size())
        out.push_back(Warn(Code::AfterNumber, from + k, "only the number counts: " + Quoted(arg.substr(k)) + " after it is ignored"));
}

}  // namespace

void CheckArguments(std::string_view line, std::string_view keyword, std::vector<LineFinding>& out) {
    if (keyword == kSay) CheckDrawnText(line, ArgumentStart(kSay) - 1, "the text", out);
    if (keyword == kSayIn) CheckSayIn(line, out);
    if (keyword == kMin || keyword == kDel) CheckSlotNumber(line, keyword, out);
    if (keyword == kCreateWindow) CheckDrawnText(line, ArgumentStart(kCreateWindow) - 1, "the title", out);
}

}  // namespace front::check
