// The host window and its renderer: palette conversion, whole-number letterbox, pointer, present.
#include "front/window/view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "front/common/pointer.h"
#include "front/window/clock.h"
#include "front/window/host_x11.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr const char* kTitle = "TIVORa III";
constexpr uint64_t kNoVersion = 0;   // a machine's screen version is never 0
constexpr uint32_t kClear = 0x00000000u, kOutline = 0xFF000000u, kFill = 0xFFFFFFFFu;   // the pointer's ARGB

struct View {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;
    SDL_Texture* pointer = nullptr;
    SDL_Rect picture{0, 0, pc::kScreenWidth, pc::kScreenHeight};   // in output pixels
    int scale = 1;
    double pixelsPerPointX = 1.0, pixelsPerPointY = 1.0;
    uint64_t uploadedVersion = kNoVersion;
    // What the last present showed
    uint64_t presentedVersion = kNoVersion;
    bool presentedPointer = false;
    int presentedX = 0, presentedY = 0;
    bool exposed = true;
    int64_t lastPresentUs = 0;
    int64_t frameUs = 1000000 / kDefaultRefreshHz;
};
View view;
uint32_t frame[pc::kScreenHeight * pc::kScreenWidth];

int ChooseScale() {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) return 1;
    int byWidth = static_cast<int>(bounds.w * kDisplayShare) / pc::kScreenWidth;
    int byHeight = static_cast<int>(bounds.h * kDisplayShare) / pc::kScreenHeight;
    return std::max(1, std::min(byWidth, byHeight));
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

void UploadScreen() {
    const pc::Machine& m = pc::M();
    uint32_t colours[pc::kColours];
    for (int c = 0; c < pc::kColours; c++)
        colours[c] = 0xFF000000u | (uint32_t{pc::kPalette[c].r} << 16) | (uint32_t{pc::kPalette[c].g} << 8) |
                     pc::kPalette[c].b;
    for (int y = 0; y < pc::kScreenHeight; y++)
        for (int x = 0; x < pc::kScreenWidth; x++) frame[y * pc::kScreenWidth + x] = colours[m.pixels[y][x] & 15];
    SDL_UpdateTexture(view.screen, nullptr, frame, pc::kScreenWidth * static_cast<int>(sizeof(uint32_t)));
    view.uploadedVersion = m.screenVersion;
}

bool MakeTextures(std::string& error) {
    view.screen = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::kScreenWidth, pc::kScreenHeight);
    view.pointer = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     kPointerWidth, kPointerHeight);
    if (!view.screen || !view.pointer) {
        error = std::string("cannot make the window's textures: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(view.screen, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(view.pointer, SDL_BLENDMODE_BLEND);
    uint32_t image[kPointerHeight * kPointerWidth];
    for (int y = 0; y < kPointerHeight; y++)
        for (int x = 0; x < kPointerWidth; x++) {
            uint8_t p = PointerPixel(x, y);
            image[y * kPointerWidth + x] = p == 0 ? kClear : p == 1 ? kOutline : kFill;
        }
    SDL_UpdateTexture(view.pointer, nullptr, image, kPointerWidth * static_cast<int>(sizeof(uint32_t)));
    return true;
}

}  // namespace

bool OpenView(int scale, bool fullscreen, std::string& error) {
    view = View{};
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (scale <= 0) scale = ChooseScale();
    // Hidden until its renderer is made: making one may replace the window by another.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    view.window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   pc::kScreenWidth * scale, pc::kScreenHeight * scale, flags);
    if (!view.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, kMinWindowWidth, kMinWindowHeight);
    view.renderer = SDL_CreateRenderer(view.window, -1, 0);
    if (!view.renderer) view.renderer = SDL_CreateRenderer(view.window, -1, SDL_RENDERER_SOFTWARE);
    if (!view.renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    if (!MakeTextures(error)) return false;
    SDL_ShowWindow(view.window);
    GuardHostWindow(view.window);
    SDL_ShowCursor(SDL_DISABLE);
    UpdateLetterbox();
    return true;
}

void CloseView() {
    if (view.pointer) SDL_DestroyTexture(view.pointer);
    if (view.screen) SDL_DestroyTexture(view.screen);
    if (view.renderer) SDL_DestroyRenderer(view.renderer);
    if (view.window) SDL_DestroyWindow(view.window);
    view = View{};
}

uint32_t ViewWindowId() { return view.window ? SDL_GetWindowID(view.window) : 0; }

void UpdateLetterbox() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(view.renderer, &outW, &outH);
    SDL_GetWindowSize(view.window, &winW, &winH);
    view.scale = std::max(1, std::min(outW / pc::kScreenWidth, outH / pc::kScreenHeight));
    view.picture.w = pc::kScreenWidth * view.scale;
    view.picture.h = pc::kScreenHeight * view.scale;
    view.picture.x = (outW - view.picture.w) / 2;
    view.picture.y = (outH - view.picture.h) / 2;
    view.pixelsPerPointX = winW > 0 ? static_cast<double>(outW) / winW : 1.0;
    view.pixelsPerPointY = winH > 0 ? static_cast<double>(outH) / winH : 1.0;
    UpdateFrameRate();
    view.exposed = true;
}

void ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(view.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(view.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateLetterbox();
}

void ForgetUploadedScreen() {
    view.uploadedVersion = kNoVersion;
    view.exposed = true;
}

void ExposeView() { view.exposed = true; }

void MapToScreen(int windowX, int windowY, int& screenX, int& screenY) {
    double x = std::floor((windowX * view.pixelsPerPointX - view.picture.x) / view.scale);
    double y = std::floor((windowY * view.pixelsPerPointY - view.picture.y) / view.scale);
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
    if (view.uploadedVersion != pc::M().screenVersion) UploadScreen();
    int x, y;
    bool shown = PointerPlace(x, y);
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    SDL_RenderCopy(view.renderer, view.screen, nullptr, &view.picture);
    if (shown) {
        // Over the picture only: near the right and bottom edges the arrow is cut off.
        SDL_Rect at{view.picture.x + x * view.scale, view.picture.y + y * view.scale, kPointerWidth * view.scale,
                    kPointerHeight * view.scale};
        SDL_RenderSetClipRect(view.renderer, &view.picture);
        SDL_RenderCopy(view.renderer, view.pointer, nullptr, &at);
        SDL_RenderSetClipRect(view.renderer, nullptr);
    }
    SDL_RenderPresent(view.renderer);
    view.presentedVersion = pc::M().screenVersion;
    view.presentedPointer = shown;
    view.presentedX = x;
    view.presentedY = y;
    view.exposed = false;
    view.lastPresentUs = WallUs();
}

int64_t LastPresentUs() { return view.lastPresentUs; }
int64_t FrameUs() { return view.frameUs; }

}  // namespace front
