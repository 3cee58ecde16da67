// The script item rules, over any source of bytes: the input channel, a file scanned before a run, a command line.
#pragma once
#include <cstdio>
#include <string>

#include "base/numbers.h"

// What ended an item: its comma, its line end (a carriage return, with the line feed
// after it), the end of the bytes, or, after a closing quote, anything else (the next
// item then goes on on the same line).
enum class ItemEnd { Comma, LineEnd, FileEnd, Other };

// How the bytes are taken: as a script's items, or as one whole command line, whose
// commas and quotes are its own characters and which holds no line end.
enum class ItemSplit { Script, WholeLine };

// What a reading says besides the item's text, for a tool that points into the script.
// Each call comes just after the source gave the byte it is about: Start(c) at the first
// byte after the blanks skipped (EOF when none), Keep(c) at each character the item takes
// (before the cut), Closed() at a closing quote, LoneLineFeed() at a line feed dropped
// from an unquoted item, Ended(how) at the comma or carriage return that ends it, or
// past a closing quote. The shell's own reading asks for none of it.
struct NoItemNotes {
    void Start(int) {}
    void Keep(int) {}
    void Closed() {}
    void LoneLineFeed() {}
    void Ended(ItemEnd) {}
};

// Reads one item from source, which gives Next() (a byte, or EOF at its end) and
// PutBack(c). Items end at a comma or a carriage return (with the line feed after it);
// blanks before an item are skipped and blanks after an unquoted one dropped; an item
// that begins with a double quote runs to the next one, commas and all; a line feed
// alone and NUL bytes end nothing and are dropped. At most kTextField characters are
// kept, the rest is read past.
template <class Source, class Notes = NoItemNotes>
std::string ReadScriptItem(Source& source, Notes&& notes = {}, ItemSplit split = ItemSplit::Script) {
    const bool script = split == ItemSplit::Script;
    std::string item;
    auto append = [&item, &notes](int c) {
        notes.Keep(c);
        if (item.size() < kTextField) item.push_back(static_cast<char>(c));
    };
    // A carriage return ends the item, and takes the line feed after it along.
    auto lineEnd = [&source, &notes] {
        notes.Ended(ItemEnd::LineEnd);
        int c = source.Next();
        if (c != '\n') source.PutBack(c);
    };
    int c = source.Next();
    while (c == ' ') c = source.Next();
    notes.Start(c);
    if (script && c == '"') {
        for (c = source.Next(); c != EOF && c != '"'; c = source.Next())
            if (c != '\0') append(c);
        if (c == '"') {
            notes.Closed();
            c = source.Next();
            while (c == ' ') c = source.Next();
            if (c == '\r') {
                lineEnd();
            } else if (c == ',') {
                notes.Ended(ItemEnd::Comma);
            } else {
                notes.Ended(c == EOF ? ItemEnd::FileEnd : ItemEnd::Other);
                source.PutBack(c);
            }
        }
        return item;
    }
    for (; c != EOF; c = source.Next()) {
        if (script && c == ',') {
            notes.Ended(ItemEnd::Comma);
            break;
        }
        if (c == '\r') {
            lineEnd();
            break;
        }
        if (c == '\n') {   // a line feed alone does not end an item
            notes.LoneLineFeed();
            continue;
        }
        if (c != '\0') append(c);
    }
    item.resize(TrimTrailingBlanks(item).size());
    return item;
}
