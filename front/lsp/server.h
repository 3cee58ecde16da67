// `tivora --lsp`: a language server for scripts over standard input and output, from the same checker and dry run as --check.
#pragma once
#include <iosfwd>

namespace front::lsp {

// Serves one editor until it says exit (or its stream ends): diagnostics with codes and
// ranges as documents open and change, hover, completion, quick fixes, definition and
// document symbols. Returns 0 after shutdown and exit, 1 when the stream ended first.
int RunLanguageServer(std::istream& in, std::ostream& out, std::ostream& log);

}  // namespace front::lsp
