// The user guide's words on each keyword, built into the program for the language server's hover.
#pragma once
#include <string>
#include <string_view>

namespace front::lsp {

// The prose of the guide's section on a keyword (its name as written, e.g. "SAYIN"), up to
// the section's first example; empty when the guide has none.
std::string KeywordText(std::string_view keyword);

}  // namespace front::lsp
