// The colour numbers the shell paints with, named once for every subsystem.
#pragma once

constexpr double kBlack = 0;
constexpr double kDesktopBlue = 1;
constexpr double kGreen = 2;
constexpr double kBrown = 6;
constexpr double kLightGrey = 7;
constexpr double kDarkGrey = 8;
constexpr double kLightBlue = 9;
constexpr double kWhite = 15;
