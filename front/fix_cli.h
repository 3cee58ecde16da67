// `tivora --fix FILE...`: each script mended by its findings' single fixes, written safely or shown as a diff.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace front::check {

// Mends each named script (a folder: its start.app) as far as its findings have one fix
// each, round after round until none is left, and writes it back through the safe
// replace of every output (a clean script is not written at all). Prints a line per
// fix made, then the findings that remain, and returns what --check returns on the
// result. With `diff`, writes nothing and prints a unified diff of the changes instead.
int RunFix(const std::vector<std::string>& files, bool diff, std::ostream& out, std::ostream& err);

}  // namespace front::check
