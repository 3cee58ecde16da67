// The benchmarks of the figures table, registered in the order they run.
#pragma once
#include <string>

namespace bench {

// Drawing: FillBox, RedrawDesktop, DrawText and the PNG screenshot, each next to the
// memset of the pixels its finished picture needs stored.
void RegisterScreenFigures();
// The shell: an idle main-loop pass and chained scripts of 1k, 10k and 100k commands.
void RegisterShellFigures();

// Names shared with the table.
constexpr const char* kDrawText20 = "DrawText 20 characters";
constexpr const char* kDrawText61 = "DrawText 61 characters";
// Recorded values: the pixels a figure's finished picture needs stored (its floor).
constexpr const char* kPixelsOf = "pixels of ";
constexpr const char* kRedrawDesktopPixels = "pixels of RedrawDesktop";
constexpr int kScriptSizes[] = {1000, 10000, 100000};
// Recorded values: heap allocations of one call (or pass, or command) of a figure.
inline const std::string kAllocationsOf = "allocations of ";

}  // namespace bench
