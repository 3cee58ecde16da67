// A window's frame: its title bar and the table of its three buttons, shared by the painting and the click dispatcher.
#pragma once
#include <span>

// The title bar runs from the window's top edge T down to T + kTitleBarHeight.
constexpr double kTitleBarHeight = 20;
constexpr double kTitleInset = 3;   // the title text's distance from the left and top edges

enum class TitleButton { Close, Minimise, Maximise };

// One button: its band, measured back from the window's right edge R (a click counts
// strictly between R - from and R - to, within the title bar), and how it is drawn
// there, given R and T.
struct TitleButtonBand {
    TitleButton button;
    double from, to;
    void (*paint)(const TitleButtonBand& band, double r, double t);
};

// Every button, in windows/title_buttons.cpp: painted in this order, and a click takes
// the first whose band holds it.
std::span<const TitleButtonBand> TitleButtons();
