// A script divided as the shell's reader divides it, each item with the places its characters come from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "checker/check.h"
#include "screen/script_item.h"

namespace front::check {

constexpr size_t kNoPlace = static_cast<size_t>(-1);

using ::ItemEnd;   // screen/script_item.h

struct Item {
    std::string text;                  // what the reader queues: NULs dropped, at most 255 characters
    std::vector<uint32_t> from;        // the file offset of each character of text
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

// The items in the order the reader takes them: the first `keep` of them, and in *count
// (when given) how many the reader takes in all.
std::vector<Item> SplitItems(std::string_view script, size_t keep = static_cast<size_t>(-1), size_t* count = nullptr);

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

// A script with its items and lines, as the checker holds it. A reading queues all its
// items at once, so those past the queue's places never run: the script keeps one more,
// the first that is always dropped, and its lines up to the end of that one's line.
struct Script {
    static constexpr size_t kItemsThatMatter = kQueueSize + 1;
    ScriptFile file;
    size_t itemCount = 0;                  // every item the reader takes
    std::vector<Item> items;               // the first kItemsThatMatter
    size_t checkedBytes = 0;               // the bytes those items' lines take
    LineMap lines;
    explicit Script(ScriptFile f);
    // The file offset of character `at` of an item's text (past its end: just after its last one).
    size_t Place(const Item& item, size_t at) const;
};

}  // namespace front::check
