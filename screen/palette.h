// The colour numbers the shell paints with, named once for every subsystem.
#pragma once

// Passed to the drawing services as numbers, as every colour in the shell is.
enum PaletteColour : int {
    kBlack = 0,
    kDesktopBlue = 1,
    kGreen = 2,
    kBrown = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kLightBlue = 9,
    kWhite = 15,
};
