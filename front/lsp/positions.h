// Places in a script as the protocol counts them (lines from 0, UTF-16 units) and as the checker does (bytes).
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "checker/items.h"

namespace front::lsp {

// A document's text with its lines, ended as the shell's reader ends them (CR, LF, CR LF),
// which is how the protocol ends them too.
struct Lines {
    explicit Lines(std::string_view text) : text(text), map(text) {}
    std::string_view text;
    check::LineMap map;
    // The text of a line (from 0), without its end; empty past the last.
    std::string_view Line(int line) const;
    // {"line", "character"} of a line and byte column, both from 1 as findings count.
    nlohmann::json Position(int line, int column) const;
    // The byte offset of a protocol position, clamped to its line.
    size_t Offset(const nlohmann::json& position) const;
};

// A position's "line" or "character" (otherwise when it has none) as a count from 0: a
// number beyond what an int holds, negative or fractional, is brought within 0 .. INT_MAX
// rather than cast, which would wrap it or be undefined; a field that is no number is the
// library's type error, as it is everywhere else.
int PositionNumber(const nlohmann::json& position, const char* name, int otherwise = 0);

// file:// addresses and the paths they stand for ("" when the address is no file).
std::string PathOfUri(const std::string& uri);
std::string UriOfPath(const std::string& path);

}  // namespace front::lsp
