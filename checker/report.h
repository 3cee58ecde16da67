// The findings as `tivora --check` prints them: gcc's form with the source line and a caret, or JSON.
#pragma once
#include <iosfwd>
#include <vector>

#include "checker/check.h"

namespace front::check {

enum class Format { Text, Json };

struct ReportOptions {
    Format format = Format::Text;
    bool verbose = false;   // also the notes about lines that are surely meant (prose, a READ queued behind)
};

// Whether the options show a finding at all.
bool Shown(const Finding& f, const ReportOptions& o);

// Each shown finding as "FILE:LINE:COLUMN: warning: TEXT [code]", its line and a caret
// under the column, or all of them as one JSON array.
void PrintFindings(const std::vector<Finding>& findings, const ReportOptions& o, std::ostream& out);

}  // namespace front::check
