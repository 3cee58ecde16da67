// How the machine's screen is fitted to the window: a whole-number scale, or a sharp 4:3 fill.
#pragma once
#include <string>

namespace front {

enum class Fit { Integer, Sharp };

// Where the picture goes in an output of the given size, in output pixels, and the whole
// number the screen is first enlarged by with nearest neighbour. Integer: the picture is
// that enlargement, centred. Sharp: the largest 4:3 rectangle that fits, reached from the
// enlargement (the largest whole number not above it) by one smooth step.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int prescale = 1;
};
Placement PlacePicture(int outputWidth, int outputHeight, Fit fit);

// The largest whole scale (at least 1) at which the screen fits within the given area.
int LargestScaleWithin(int width, int height);

// "integer" or "sharp"; false for any other name. Inline: the program reads --fit before
// it loads the window's module.
inline bool FitFromName(const std::string& name, Fit& fit) {
    if (name == "integer") fit = Fit::Integer;
    else if (name == "sharp") fit = Fit::Sharp;
    else return false;
    return true;
}
inline const char* FitName(Fit fit) { return fit == Fit::Sharp ? "sharp" : "integer"; }

}  // namespace front
