// The reference pixel text: printed into the top-left text cells as scratch, captured, and put by exclusive-or.
#pragma once
#include <string_view>

namespace testing_support {

// Draws text the long way, through the services alone: saves the scratch cells, prints
// the text there, captures it as a planar block, puts the saved cells back and lays the
// block on at (x, y) by exclusive-or. DrawText must match it in every observable way.
void DrawTextLiterally(double x, double y, double colour, std::string_view text);

}  // namespace testing_support
