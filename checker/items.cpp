// The shell's item rules (blanks, commas, line ends, quotes, NULs, the 255 cut) followed byte by byte, keeping places.
#include "checker/items.h"

#include <algorithm>

#include "base/numbers.h"

namespace front::check {

namespace {

constexpr int kEnd = -1;

// One pass over the script as the input channel gives it: a byte at a time, one put back.
struct Cursor {
    std::string_view s;
    size_t p = 0;
    int Next() { return p < s.size() ? static_cast<unsigned char>(s[p++]) : kEnd; }
    void PutBack(int c) {
        if (c != kEnd) p--;
    }
    size_t Last() const { return p - 1; }   // the offset of the byte Next just gave
};

// Keeps a character as the reader keeps it (the first kTextField only), and what the cut loses.
void Keep(Item& item, int c, size_t at, size_t& lastNonBlank, size_t& kept) {
    if (kept == kTextField) item.cutAt = at;   // provisional: only lost if something but blanks follows
    if (kept < kTextField) {
        item.text.push_back(static_cast<char>(c));
        item.from.push_back(static_cast<uint32_t>(at));
    }
    kept++;
    if (c != ' ') lastNonBlank = kept;
}

void ReadQuoted(Cursor& in, Item& item, size_t& lastNonBlank, size_t& kept) {
    int c;
    for (c = in.Next(); c != kEnd && c != '"'; c = in.Next()) {
        if (c == '\0') continue;
        if ((c == '\r' || c == '\n') && item.firstLineBreak == kNoPlace) item.firstLineBreak = in.Last();
        Keep(item, c, in.Last(), lastNonBlank, kept);
    }
    if (c != '"') return;
    item.closed = true;
    item.closingQuote = in.Last();
    c = in.Next();
    while (c == ' ') c = in.Next();
    if (c == '\r') {
        item.ending = ItemEnd::LineEnd;
        c = in.Next();
        if (c != '\n') in.PutBack(c);
    } else if (c == ',') {
        item.ending = ItemEnd::Comma;
        item.comma = in.Last();
    } else {
        item.ending = c == kEnd ? ItemEnd::FileEnd : ItemEnd::Other;
        in.PutBack(c);
    }
}

void ReadPlain(Cursor& in, Item& item, int c, size_t& lastNonBlank, size_t& kept) {
    for (; c != kEnd; c = in.Next()) {
        if (c == ',') {
            item.ending = ItemEnd::Comma;
            item.comma = in.Last();
            return;
        }
        if (c == '\r') {
            item.ending = ItemEnd::LineEnd;
            c = in.Next();
            if (c != '\n') in.PutBack(c);
            return;
        }
        if (c == '\n' && item.firstLoneLineFeed == kNoPlace) item.firstLoneLineFeed = in.Last();
        if (c == '\n' || c == '\0') continue;
        Keep(item, c, in.Last(), lastNonBlank, kept);
    }
}

Item ReadItem(Cursor& in) {
    Item item;
    size_t lastNonBlank = 0, kept = 0;
    int c = in.Next();
    while (c == ' ') c = in.Next();
    item.start = c == kEnd ? in.s.size() : in.Last();
    if (c == '"') {
        item.quoted = true;
        ReadQuoted(in, item, lastNonBlank, kept);
    } else {
        ReadPlain(in, item, c, lastNonBlank, kept);
        // The reader removes the trailing blanks of what it kept.
        size_t keptHere = std::min(lastNonBlank, kTextField);
        item.text.resize(keptHere);
        item.from.resize(keptHere);
    }
    // Blanks alone after the cut are removed when the command runs, so nothing is lost.
    if (lastNonBlank <= kTextField) item.cutAt = kNoPlace;
    item.keptLength = lastNonBlank;
    item.end = in.p;
    return item;
}

}  // namespace

std::vector<Item> SplitItems(std::string_view script, size_t keep, size_t* count) {
    std::vector<Item> items;
    Cursor in{script};
    size_t n = 0;
    for (; in.p < script.size(); n++) {
        Item item = ReadItem(in);
        if (items.size() < keep) items.push_back(std::move(item));
    }
    if (count) *count = n;
    return items;
}

namespace {
size_t EndOfLine(std::string_view s, size_t from) {
    size_t i = std::min(from, s.size());
    while (i < s.size() && s[i] != '\r' && s[i] != '\n') i++;
    return i;
}
}  // namespace

Script::Script(ScriptFile f)
    : file(std::move(f)),
      items(SplitItems(file.text, kItemsThatMatter, &itemCount)),
      checkedBytes(items.size() < itemCount ? EndOfLine(file.text, items.back().end) : file.text.size()),
      lines(std::string_view(file.text).substr(0, checkedBytes)) {}

LineMap::LineMap(std::string_view script) {
    starts_.push_back(0);
    for (size_t i = 0; i < script.size(); i++) {
        if (script[i] != '\r' && script[i] != '\n') continue;
        ends_.push_back(i);
        if (script[i] == '\r' && i + 1 < script.size() && script[i + 1] == '\n') i++;
        starts_.push_back(i + 1);
    }
    ends_.push_back(script.size());
}

int LineMap::Line(size_t offset) const {
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

int LineMap::Column(size_t offset) const { return static_cast<int>(offset - starts_[Line(offset) - 1]) + 1; }

size_t LineMap::LineStart(int line) const { return starts_[static_cast<size_t>(line - 1)]; }

size_t LineMap::LineEnd(int line) const { return ends_[static_cast<size_t>(line - 1)]; }

size_t Script::Place(const Item& item, size_t at) const {
    if (at < item.from.size()) return item.from[at];
    return item.from.empty() ? item.start : item.from.back() + 1;
}

}  // namespace front::check
