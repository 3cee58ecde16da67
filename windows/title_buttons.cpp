// The title bar's buttons: the band each owns and the shape drawn in it.
#include "screen/palette.h"
#include "screen/screen.h"
#include "windows/frame_layout.h"

namespace {
constexpr double kButtonColour = kDarkGrey;

// A circle in the middle of the band, halfway down the bar.
constexpr double kCloseRadius = 5;
void PaintClose(const TitleButtonBand& b, double r, double t) {
    DrawCircle(r - (b.from + b.to) / 2, t + kTitleBarHeight / 2, kCloseRadius, kButtonColour);
}

// A short bar across the band, near the bar's bottom.
constexpr double kMinimiseBarTop = 16, kMinimiseBarBottom = 17;
void PaintMinimise(const TitleButtonBand& b, double r, double t) {
    FillBox(r - b.from, t + kMinimiseBarTop, r - b.to, t + kMinimiseBarBottom, kButtonColour);
}

// A box across the band with a double top edge.
constexpr double kMaximiseTop = 5, kMaximiseBottom = 15;
void PaintMaximise(const TitleButtonBand& b, double r, double t) {
    DrawBox(r - b.from, t + kMaximiseTop, r - b.to, t + kMaximiseBottom, kButtonColour);
    DrawBox(r - b.from, t + kMaximiseTop, r - b.to, t + kMaximiseTop + 1, kButtonColour);
}

constexpr TitleButtonBand kButtons[] = {
    {TitleButton::Close, 20, 0, PaintClose},
    {TitleButton::Minimise, 34, 25, PaintMinimise},
    {TitleButton::Maximise, 50, 40, PaintMaximise},
};
}  // namespace

std::span<const TitleButtonBand> TitleButtons() { return kButtons; }
