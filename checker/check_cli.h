// `tivora --check FILE...`: the checker on host files, its findings printed the way compilers print theirs.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "checker/check.h"

namespace front::check {

constexpr int kCheckClean = 0;        // no warnings (notes may be printed)
constexpr int kCheckWarnings = 1;
constexpr int kCheckUnreadable = 2;   // a named file, or a script it reads, could not be taken in, or the findings not written

// A host file as a READ of it finds it: only a regular file reads, as in the shell.
ScriptFile ReadHostScript(const std::string& path, const std::string& shown);

// Checks the named scripts ("-" is standard input), each READ name relative to the first
// one's folder, as the shell finds them with that folder as its current one. A named script
// that another named one reads is checked as read from there, not on its own. Prints
// "FILE:LINE:COLUMN: warning: TEXT" (or note:) lines to out, in file order, and unreadable
// files to err; returns kCheckClean, kCheckWarnings or kCheckUnreadable (also when out
// fails).
int RunCheck(const std::vector<std::string>& files, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace front::check
