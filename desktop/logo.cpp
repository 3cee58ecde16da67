// The logo animation: wireframe, taskbar wipe, rising column, sweep, and the TIVORa strip.
#include "base/shell_events.h"
#include "desktop/desktop.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kLetterInk = kWhite;     // laid on by exclusive-or, shows dark grey on the strip

// The wipe eats the grey taskbar from both ends until only the middle is left.
constexpr double kWipeSteps = 310;
constexpr int kWipeStepWait = 100;
// The column that rises from the middle of the taskbar band, and then sweeps right.
constexpr double kColumnLeft = 310;
constexpr double kColumnRight = 330;
constexpr double kColumnRise = 10;
constexpr double kSweepStep = 10;
constexpr double kSweepEnd = 618;
constexpr double kSweepBandWidth = 22;
// The strip at the right edge and its letters, one per row.
constexpr double kStripLeft = 618;
constexpr double kLetterX = 623;
constexpr double kFirstLetterY = 3;
constexpr double kLetterRow = 20;
const char* const kLogoLetters[] = {"T", "I", "V", "O", "R", "a"};

void ShowWireframe() {
    ClearDesktop();
    RepaintOtherWindows(0);
}

void CoverTaskbar() {
    SlideTaskbarIn();
    PaintTaskbar();
    FillBox(0, kTaskbarTop, kScreenRight, kScreenBottom, kLightGrey);
}

void WipeTaskbar() {
    for (double x = 0; x <= kWipeSteps; x++) {
        FillBox(0, kTaskbarTop, x, kScreenBottom, kDesktopBlue);
        FillBox(kScreenRight, kTaskbarTop, kScreenRight - x, kScreenBottom, kDesktopBlue);
        BusyWait(kWipeStepWait);
    }
}

void RaiseColumn() {
    for (double y = kTaskbarTop; y >= 0; y -= kColumnRise) {
        FillBox(kColumnLeft, y, kColumnRight, kScreenBottom, kLightGrey);
    }
}

void SweepRight() {
    for (double x = kColumnLeft; x <= kSweepEnd; x += kSweepStep) {
        FillBox(x, 0, x + kSweepBandWidth, kScreenBottom, kLightGrey);
        FillBox(kColumnLeft, 0, x - 1, kScreenBottom, kDesktopBlue);
    }
}

void ShowLogoStrip() {
    ClearDesktop();
    PaintAllWindows();
    FillBox(kStripLeft, 0, kScreenRight, kScreenBottom, kLightGrey);
    double y = kFirstLetterY;
    for (const char* letter : kLogoLetters) {
        DrawText(kLetterX, y, kLetterInk, letter);
        y += kLetterRow;
    }
}
}  // namespace

// Changes no shared state: the taskbar area is left blue whatever taskbarState holds,
// and an open menu stays marked open, until the next repaint.
void PlayLogo() {
    RaiseShellEvent(ShellEventKind::LogoStarted);
    ShowWireframe();
    CoverTaskbar();
    WipeTaskbar();
    RaiseColumn();
    SweepRight();
    ShowLogoStrip();
    RaiseShellEvent(ShellEventKind::LogoEnded);
}
