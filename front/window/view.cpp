// The host window: its size and full screen, the fitted picture, the host cursor, and when and how to present.
#include "front/window/view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "front/window/clock.h"
#include "front/window/host_x11.h"
#include "front/window/paint_renderer.h"
#include "front/window/paint_surface.h"
#include "front/window/renderer.h"
#include "front/window/title.h"
#include "front/window/xdnd_target.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr uint64_t kNoVersion = 0;   // a machine's screen version is never 0

struct View {
    SDL_Window* window = nullptr;
    bool surface = false;              // draws into the window's surface, else with a renderer
    Fit fit = Fit::Integer;
    Placement place;                   // in output pixels
    double pixelsPerPointX = 1.0, pixelsPerPointY = 1.0;
    bool fullscreen = false;
    int windowedScale = 1;             // the window's whole scale when last out of full screen
    bool ownFullscreen = false;        // made by hand: no window manager to ask
    SDL_Rect windowed{0, 0, 0, 0};     // where the window stood before its own full screen
    int cursorShown = -1;              // the host cursor: -1 not yet set
    // What the last present showed
    uint64_t presentedVersion = kNoVersion;
    bool presentedPointer = false;
    int presentedX = 0, presentedY = 0;
    bool exposed = true;               // everything must be drawn again
    int64_t lastPresentUs = 0;
    int64_t frameUs = 1000000 / kDefaultRefreshHz;
};
View view;

// The area a window may take on its display: without a window manager, the whole display.
SDL_Rect UsableBounds() {
    SDL_Rect bounds{0, 0, pc::kScreenWidth, pc::kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

int ChooseScale(int asked, bool quiet) {
    SDL_Rect bounds = UsableBounds();
    if (asked <= 0) {
        return LargestScaleWithin(static_cast<int>(bounds.w * kDisplayShare),
                                  static_cast<int>(bounds.h * kDisplayShare));
    }
    int largest = LargestScaleWithin(bounds.w, bounds.h);
    if (asked <= largest) return asked;
    if (!quiet)
        std::fprintf(stderr, "tivora: --scale %d does not fit the display (%d x %d); using --scale %d\n", asked,
                     bounds.w, bounds.h, largest);
    return largest;
}

void UpdateFrameRate() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(view.window);
    int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                 ? mode.refresh_rate
                 : kDefaultRefreshHz;
    view.frameUs = 1000000 / hz;
}

// Where the pointer is drawn, when the driver shows it: its hot spot on the screen.
bool PointerPlace(int& x, int& y) {
    const pc::Machine& m = pc::M();
    x = std::clamp(m.hwMouseX, 0, pc::kScreenWidth - 1);
    y = std::clamp(m.hwMouseY, 0, pc::kScreenHeight - 1);
    return m.pointerCounter == 0 && m.mode == pc::ScreenMode::Graphics;
}

void OutputSize(int& width, int& height) {
    if (view.surface) SurfaceOutputSize(width, height);
    else RendererOutputSize(width, height);
}

// Takes the whole display, without a window manager to do it: no frame, the display's size.
void SetOwnFullscreen(bool on) {
    if (on) {
        SDL_GetWindowPosition(view.window, &view.windowed.x, &view.windowed.y);
        SDL_GetWindowSize(view.window, &view.windowed.w, &view.windowed.h);
        SDL_Rect display;
        int index = std::max(0, SDL_GetWindowDisplayIndex(view.window));
        if (SDL_GetDisplayBounds(index, &display) != 0) return;
        SDL_SetWindowBordered(view.window, SDL_FALSE);
        SDL_SetWindowPosition(view.window, display.x, display.y);
        SDL_SetWindowSize(view.window, display.w, display.h);
        SDL_RaiseWindow(view.window);
    } else {
        SDL_SetWindowBordered(view.window, SDL_TRUE);
        SDL_SetWindowSize(view.window, view.windowed.w, view.windowed.h);
        SDL_SetWindowPosition(view.window, view.windowed.x, view.windowed.y);
    }
}

// Whether the window is full screen now: a window manager may have changed it by its own keys.
bool IsFullscreen() {
    return view.ownFullscreen ? view.fullscreen : (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SetFullscreen(bool on) {
    view.fullscreen = on;
    if (view.ownFullscreen) SetOwnFullscreen(on);
    else SDL_SetWindowFullscreen(view.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace

bool OpenView(const ViewStart& start, std::string& error) {
    view = View{};
    view.fit = start.fit;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    int scale = ChooseScale(start.scale, start.scaleRemembered);
    view.windowedScale = scale;
    // Wholly on the display: centred in the area a window may take, its top left never outside.
    SDL_Rect bounds = UsableBounds();
    int width = pc::kScreenWidth * scale, height = pc::kScreenHeight * scale;
    int left = bounds.x + std::max(0, (bounds.w - width) / 2), top = bounds.y + std::max(0, (bounds.h - height) / 2);
    // Hidden until it is known how it draws: making a renderer may replace the window by another.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    view.window = SDL_CreateWindow(kWindowTitle, left, top, width, height, flags);
    if (!view.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, kMinWindowWidth, kMinWindowHeight);
    view.surface = PrefersSurface(view.window) && OpenSurfacePainter(view.window);
    if (view.surface) SayHowItDraws("drawing into the window's surface", "the display has no direct rendering");
    else if (!OpenRendererPainter(view.window, error)) return false;
    view.ownFullscreen = !HostHasWindowManager(view.window);
    if (start.fullscreen) SetFullscreen(true);
    SDL_ShowWindow(view.window);
    GuardHostWindow(view.window);
    TakeHostDrops(view.window);
    UpdateLetterbox();
    return true;
}

void CloseView() {
    CloseSurfacePainter();
    CloseRendererPainter();
    if (view.window) SDL_DestroyWindow(view.window);
    view = View{};
}

uint32_t ViewWindowId() { return view.window ? SDL_GetWindowID(view.window) : 0; }

void SetViewTitle(const std::string& title) {
    if (view.window && !HostWindowLost()) SDL_SetWindowTitle(view.window, title.c_str());
}

void UpdateLetterbox() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    OutputSize(outW, outH);
    SDL_GetWindowSize(view.window, &winW, &winH);
    view.place = PlacePicture(outW, outH, view.fit);
    view.pixelsPerPointX = winW > 0 ? static_cast<double>(outW) / winW : 1.0;
    view.pixelsPerPointY = winH > 0 ? static_cast<double>(outH) / winH : 1.0;
    UpdateFrameRate();
    if (!IsFullscreen()) view.windowedScale = LargestScaleWithin(winW, winH);
    int mouseX, mouseY;
    SDL_GetMouseState(&mouseX, &mouseY);
    UpdateHostCursor(mouseX, mouseY);
    view.exposed = true;
}

void ToggleFullscreen() {
    SetFullscreen(!IsFullscreen());
    UpdateLetterbox();
}

void CycleFit() {
    view.fit = view.fit == Fit::Integer ? Fit::Sharp : Fit::Integer;
    UpdateLetterbox();
}

Fit CurrentFit() { return view.fit; }
bool ViewFullscreen() { return view.window && IsFullscreen(); }
int WindowedScale() { return view.windowedScale; }
int DefaultScale() { return ChooseScale(0, true); }

void UpdateHostCursor(int windowX, int windowY) {
    double x = windowX * view.pixelsPerPointX, y = windowY * view.pixelsPerPointY;
    const Placement& p = view.place;
    int over = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
    if (over == !view.cursorShown) return;
    view.cursorShown = !over;
    SDL_ShowCursor(over ? SDL_DISABLE : SDL_ENABLE);
}

void ForgetUploadedScreen() { view.exposed = true; }

void ExposeView() { view.exposed = true; }

void MapToScreen(int windowX, int windowY, int& screenX, int& screenY) {
    const Placement& p = view.place;
    double x = std::floor((windowX * view.pixelsPerPointX - p.x) * pc::kScreenWidth / p.width);
    double y = std::floor((windowY * view.pixelsPerPointY - p.y) * pc::kScreenHeight / p.height);
    screenX = static_cast<int>(std::clamp(x, -32768.0, 32767.0));
    screenY = static_cast<int>(std::clamp(y, -32768.0, 32767.0));
}

bool ViewNeedsPresent() {
    int x, y;
    bool shown = PointerPlace(x, y);
    return view.exposed || pc::M().screenVersion != view.presentedVersion || shown != view.presentedPointer ||
           (shown && (x != view.presentedX || y != view.presentedY));
}

void PresentView() {
    if (HostWindowLost()) return;
    Frame f;
    f.place = view.place;
    f.pointer = PointerPlace(f.x, f.y);
    f.whole = view.exposed;
    if (view.surface) PresentOnSurface(f);
    else PresentWithRenderer(f);
    view.presentedVersion = pc::M().screenVersion;
    view.presentedPointer = f.pointer;
    view.presentedX = f.x;
    view.presentedY = f.y;
    view.exposed = false;
    view.lastPresentUs = WallUs();
}

int64_t LastPresentUs() { return view.lastPresentUs; }
int64_t FrameUs() { return view.frameUs; }

}  // namespace front
