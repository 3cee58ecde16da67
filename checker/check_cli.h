// `tivora --check FILE...`: the checker on host files, its findings printed the way compilers print theirs.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "checker/check.h"
#include "checker/report.h"

namespace front::check {

constexpr int kCheckClean = 0;        // no warnings (notes may be printed)
constexpr int kCheckWarnings = 1;
constexpr int kCheckUnreadable = 2;   // a named file, or a script it reads, could not be taken in, or the findings not written

// A host file as a READ of it finds it: only a regular file reads, as in the shell.
ScriptFile ReadHostScript(const std::string& path, const std::string& shown);

// Why a script could not be taken in ("no such file", "it is a folder", ...); "" when it was.
std::string ReadProblem(const ScriptFile& f);

// The reader of a start script's READ names: each relative to the script's folder, as the
// shell finds them started there ("-", standard input: the current folder).
ScriptReader HostReader(const std::string& startScript);

// The start script a name given to the checker stands for: a folder's start.app, else itself.
std::string StartScriptOf(const std::string& name);

// Checks the named scripts ("-" is standard input; a folder: its start.app), each READ name
// relative to the first one's folder, as the shell finds them with that folder as its
// current one. A named script that another named one reads is checked as read from there,
// not on its own. Prints the findings as PrintFindings does to out, in file order, and
// unreadable files to err; returns kCheckClean, kCheckWarnings or kCheckUnreadable (also
// when out fails).
int RunCheck(const std::vector<std::string>& files, std::istream& in, std::ostream& out, std::ostream& err,
             const ReportOptions& options = {});

}  // namespace front::check
