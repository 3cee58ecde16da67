// Mending a script: the findings' single fixes applied to its text, and a unified diff of what changed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "checker/check.h"

namespace front::check {

// The text with the fixes of the findings about `file` applied: each finding's edits all
// or none, none that would touch bytes another fix already changes. `applied` gets the
// findings whose fixes went in.
std::string ApplyFixes(std::string_view text, const std::vector<Finding>& findings, const std::string& file,
                       std::vector<Finding>& applied);

// A unified diff from `before` to `after` (three lines of context), both named `name`;
// empty when they are the same. Lines end at line feeds.
std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after);

}  // namespace front::check
