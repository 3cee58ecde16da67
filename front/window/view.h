// The host window: the machine's screen fitted into it, letterboxed, with the pointer over it.
#pragma once
#include <cstdint>
#include <string>

#include "front/window/fit.h"

namespace front {

constexpr int kMinWindowWidth = 640;
constexpr int kMinWindowHeight = 480;
constexpr double kDisplayShare = 0.9;     // the default scale fills at most this much of the display
constexpr int kDefaultRefreshHz = 60;

// How the window opens: at a scale (0: the largest whole number that fits the display),
// optionally full screen, with a fit.
struct ViewStart {
    int scale = 0;
    bool scaleRemembered = false;   // from the last run: lowered to fit the display without a word
    bool fullscreen = false;
    Fit fit = Fit::Integer;
};

// Opens the window titled "TIVORa III" wholly on the display; a scale asked for that is too
// large for the display is lowered, saying so. On failure returns false with a message.
bool OpenView(const ViewStart& start, std::string& error);
void CloseView();
uint32_t ViewWindowId();
void SetViewTitle(const std::string& title);

// Recomputes the picture's place and scale from the window's size in pixels; called on
// every resize, change of display or pixel density, and switch of full screen.
void UpdateLetterbox();
void ToggleFullscreen();
// Switches between the whole-number and the sharp fit.
void CycleFit();
Fit CurrentFit();
bool ViewFullscreen();
// The whole-number scale of the window's size when it was last out of full screen.
int WindowedScale();
// The scale a window opens at when none is asked for, on the display it is on.
int DefaultScale();
// The host's cursor shows over the borders and hides over the picture (the machine draws its own).
void UpdateHostCursor(int windowX, int windowY);
// The screen texture was lost (a renderer reset): upload it again at the next present.
void ForgetUploadedScreen();
// The window's content must be drawn again (it was exposed).
void ExposeView();

// A position in window coordinates as a screen pixel, through the letterbox, not clamped
// to the screen (only to what a 16-bit driver register can hold).
void MapToScreen(int windowX, int windowY, int& screenX, int& screenY);

// True when the screen, the pointer or the window changed since the last present.
bool ViewNeedsPresent();
// Shows the machine's screen now, with the pointer over it while the driver shows it.
void PresentView();
int64_t LastPresentUs();   // wall clock time of the last present
int64_t FrameUs();         // one refresh of the display the window is on

}  // namespace front
