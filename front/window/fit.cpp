// The picture's place and size in the window for each fit.
#include "front/window/fit.h"

#include <algorithm>

#include "pc/machine.h"

namespace front {

int LargestScaleWithin(int width, int height) {
    return std::max(1, std::min(width / pc::kScreenWidth, height / pc::kScreenHeight));
}

Placement PlacePicture(int outputWidth, int outputHeight, Fit fit) {
    Placement p;
    p.prescale = LargestScaleWithin(outputWidth, outputHeight);
    if (fit == Fit::Sharp && outputWidth >= pc::kScreenWidth && outputHeight >= pc::kScreenHeight) {
        // The screen's own shape: whichever side of the output is the tighter one is filled.
        if (int64_t{outputWidth} * pc::kScreenHeight <= int64_t{outputHeight} * pc::kScreenWidth) {
            p.width = outputWidth;
            p.height = outputWidth * pc::kScreenHeight / pc::kScreenWidth;
        } else {
            p.height = outputHeight;
            p.width = outputHeight * pc::kScreenWidth / pc::kScreenHeight;
        }
    } else {
        p.width = pc::kScreenWidth * p.prescale;
        p.height = pc::kScreenHeight * p.prescale;
    }
    p.x = (outputWidth - p.width) / 2;
    p.y = (outputHeight - p.height) / 2;
    return p;
}

}  // namespace front
