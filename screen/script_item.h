// The script item rules, over any source of bytes: the input channel, or a file scanned before a run.
#pragma once
#include <cstdio>
#include <string>

#include "base/numbers.h"

// Reads one item from source, which gives Next() (a byte, or EOF at its end) and
// PutBack(c). Items end at a comma or a carriage return (with the line feed after it);
// blanks before an item are skipped and blanks after an unquoted one dropped; an item
// that begins with a double quote runs to the next one, commas and all; a line feed
// alone and NUL bytes end nothing and are dropped. At most kTextField characters are
// kept, the rest is read past.
template <class Source>
std::string ReadScriptItem(Source& source) {
    std::string item;
    auto append = [&item](int c) {
        if (item.size() < kTextField) item.push_back(static_cast<char>(c));
    };
    int c = source.Next();
    while (c == ' ') c = source.Next();
    if (c == '"') {
        for (c = source.Next(); c != EOF && c != '"'; c = source.Next())
            if (c != '\0') append(c);
        if (c == '"') {
            c = source.Next();
            while (c == ' ') c = source.Next();
            if (c == '\r') {
                c = source.Next();
                if (c != '\n') source.PutBack(c);
            } else if (c != ',') {
                source.PutBack(c);
            }
        }
        return item;
    }
    for (; c != EOF; c = source.Next()) {
        if (c == ',') break;
        if (c == '\r') {
            c = source.Next();
            if (c != '\n') source.PutBack(c);
            break;
        }
        if (c == '\n' || c == '\0') continue;   // a line feed alone does not end an item
        append(c);
    }
    item.resize(TrimTrailingBlanks(item).size());
    return item;
}
