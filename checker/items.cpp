// A script's items as the shell's reader takes them (screen/script_item.h), with the places of their characters.
#include "checker/items.h"

#include <algorithm>
#include <cstdio>

#include "base/numbers.h"
#include "screen/script_item.h"

namespace front::check {

namespace {

// One pass over the script as the input channel gives it: a byte at a time, one put back.
struct Cursor {
    std::string_view s;
    size_t p = 0;
    int Next() { return p < s.size() ? static_cast<unsigned char>(s[p++]) : EOF; }
    void PutBack(int c) {
        if (c != EOF) p--;
    }
    size_t Last() const { return p - 1; }   // the offset of the byte Next just gave
};

// The places the reader's notes give, kept in the item: where each character came from,
// what ended it, and what the 255-character cut loses.
struct Places {
    const Cursor& in;
    Item& item;
    size_t lastNonBlank = 0, kept = 0;

    void Start(int c) {
        item.start = c == EOF ? in.s.size() : in.Last();
        item.quoted = c == '"';
    }
    void Keep(int c) {
        if ((c == '\r' || c == '\n') && item.firstLineBreak == kNoPlace) item.firstLineBreak = in.Last();
        if (kept == kTextField) item.cutAt = in.Last();   // provisional: only lost if something but blanks follows
        if (kept < kTextField) item.from.push_back(static_cast<uint32_t>(in.Last()));
        kept++;
        if (c != ' ') lastNonBlank = kept;
    }
    void Closed() {
        item.closed = true;
        item.closingQuote = in.Last();
    }
    void LoneLineFeed() {
        if (item.firstLoneLineFeed == kNoPlace) item.firstLoneLineFeed = in.Last();
    }
    void Ended(ItemEnd how) {
        item.ending = how;
        if (how == ItemEnd::Comma) item.comma = in.Last();
    }
};

Item ReadItem(Cursor& in) {
    Item item;
    Places places{in, item};
    item.text = ReadScriptItem(in, places);
    item.from.resize(item.text.size());   // the reader removes the trailing blanks of an unquoted item
    // Blanks alone after the cut are removed when the command runs, so nothing is lost.
    if (places.lastNonBlank <= kTextField) item.cutAt = kNoPlace;
    item.keptLength = places.lastNonBlank;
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
      items(SplitItems(file.Text(), kItemsThatMatter, &itemCount)),
      checkedBytes(items.size() < itemCount ? EndOfLine(file.Text(), items.back().end) : file.Text().size()),
      lines(std::string_view(file.Text()).substr(0, checkedBytes)) {}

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
