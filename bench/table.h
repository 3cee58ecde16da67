// The one table `make bench` prints: each figure, its floor or anchor, the ratio and the goal.
#pragma once
#include <cstdio>

namespace bench {

// Prints the machine, the date and the table in Markdown, ready for docs/performance.md.
void PrintTable(std::FILE* out);

}  // namespace bench
