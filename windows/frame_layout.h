// A window's frame: its title bar and the three buttons, shared by the painting and the click dispatcher.
#pragma once

// The title bar runs from the window's top edge T down to T + kTitleBarHeight.
constexpr double kTitleBarHeight = 20;
constexpr double kTitleInset = 3;   // the title text's distance from the left and top edges

// Each button is measured back from the window's right edge R: a click counts strictly
// between R - From and R - To.
constexpr double kCloseFrom = 20, kCloseTo = 0;
constexpr double kMinimiseFrom = 34, kMinimiseTo = 25;
constexpr double kMaximiseFrom = 50, kMaximiseTo = 40;

// What the buttons look like inside those bands: a circle, a short bar, a box with a
// double top edge.
constexpr double kCloseCentre = 10, kCloseRadius = 5;    // centre at (R - 10, T + 10)
constexpr double kMinimiseBarTop = 16, kMinimiseBarBottom = 17;
constexpr double kMaximiseTop = 5, kMaximiseBottom = 15;
