// A script divided as the shell's reader divides it, each item with the places its characters come from.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "front/check/check.h"

namespace front::check {

constexpr size_t kNoPlace = static_cast<size_t>(-1);

enum class ItemEnd { Comma, LineEnd, FileEnd, Other };

struct Item {
    std::string text;                  // what the reader queues: NULs dropped, at most 255 characters
    std::vector<size_t> from;          // the file offset of each character of text
    size_t start = 0;                  // where the item begins, after the blanks skipped before it
    size_t end = 0;                    // just past everything it used (its comma or line end too)
    bool quoted = false;               // it begins with a double quote
    bool closed = false;               // a quoted item's closing quote was found
    size_t closingQuote = kNoPlace;
    ItemEnd ending = ItemEnd::FileEnd; // after a closing quote, Other: the next item goes on on the line
    size_t comma = kNoPlace;           // the comma that ended it
    size_t firstLoneLineFeed = kNoPlace;   // a line feed without a carriage return, dropped inside it
    size_t firstLineBreak = kNoPlace;  // a carriage return or line feed kept inside a quoted item
    size_t cutAt = kNoPlace;           // the first character lost to the 255-character cut
    size_t keptLength = 0;             // its characters, the cut ones too, without trailing blanks
};

// The items in the order the reader takes them, as many as it queues.
std::vector<Item> SplitItems(std::string_view script);

// Line and column (both from 1, the column in bytes) of file offsets. A line ends at a
// line feed, a carriage return and line feed, or a carriage return alone.
class LineMap {
public:
    explicit LineMap(std::string_view script);
    int Line(size_t offset) const;
    int Column(size_t offset) const;
    size_t LineStart(int line) const;
    // Offset of the line's end (its carriage return or line feed, or the file's end).
    size_t LineEnd(int line) const;
    int Lines() const { return static_cast<int>(starts_.size()); }
private:
    std::vector<size_t> starts_, ends_;
};

// A script with its items and lines, as the checker holds it.
struct Script {
    ScriptFile file;
    std::vector<Item> items;
    LineMap lines;
    explicit Script(ScriptFile f) : file(std::move(f)), items(SplitItems(file.text)), lines(file.text) {}
    // The file offset of character `at` of an item's text (past its end: just after its last one).
    size_t Place(const Item& item, size_t at) const;
};

}  // namespace front::check
