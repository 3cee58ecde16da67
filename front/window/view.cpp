// The host window: its size and full screen, palette conversion, the fitted picture, pointer, present.
#include "front/window/view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "front/common/pointer.h"
#include "front/window/clock.h"
#include "front/window/host_x11.h"
#include "front/window/renderer.h"
#include "front/window/title.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr uint64_t kNoVersion = 0;   // a machine's screen version is never 0
constexpr uint32_t kClear = 0x00000000u, kOutline = 0xFF000000u, kFill = 0xFFFFFFFFu;   // the pointer's ARGB

struct View {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;
    SDL_Texture* pointer = nullptr;
    SDL_Texture* enlarged = nullptr;   // the sharp fit's whole-number enlargement
    int enlargedScale = 0;
    bool software = false;             // the renderer draws on the processor
    SDL_Texture* scaled = nullptr;     // with it, the screen already at the picture's whole scale
    int scaledScale = 0;
    Fit fit = Fit::Integer;
    Placement place;                   // in output pixels
    double pixelsPerPointX = 1.0, pixelsPerPointY = 1.0;
    bool fullscreen = false;
    int windowedScale = 1;             // the window's whole scale when last out of full screen
    bool ownFullscreen = false;        // made by hand: no window manager to ask
    SDL_Rect windowed{0, 0, 0, 0};     // where the window stood before its own full screen
    int cursorShown = -1;              // the host cursor: -1 not yet set
    bool uploadedAll = false;          // the texture holds the screen as last uploaded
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
uint8_t uploaded[pc::kScreenHeight][pc::kScreenWidth];   // the screen as the texture holds it
uint32_t rows[pc::kScreenHeight * pc::kScreenWidth];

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

// The colours of the palette as the textures hold them.
void TextureColours(uint32_t colours[pc::kColours]) {
    for (int c = 0; c < pc::kColours; c++)
        colours[c] = 0xFF000000u | (uint32_t{pc::kPalette[c].r} << 16) | (uint32_t{pc::kPalette[c].g} << 8) |
                     pc::kPalette[c].b;
}

// Screen rows first..last into the prescaled texture, each pixel repeated `scale` times
// across and each row `scale` times down.
void UploadScaledRows(int first, int last, const uint32_t colours[pc::kColours]) {
    int s = view.scaledScale;
    SDL_Rect band{0, first * s, pc::kScreenWidth * s, (last - first + 1) * s};
    void* pixels;
    int pitch;
    if (SDL_LockTexture(view.scaled, &band, &pixels, &pitch) != 0) return;
    auto* out = static_cast<uint8_t*>(pixels);
    size_t rowBytes = static_cast<size_t>(band.w) * sizeof(uint32_t);
    for (int y = first; y <= last; y++) {
        auto* row = reinterpret_cast<uint32_t*>(out);
        for (int x = 0; x < pc::kScreenWidth; x++) {
            uint32_t colour = colours[pc::M().pixels[y][x] & 15];
            for (int i = 0; i < s; i++) *row++ = colour;
        }
        for (int i = 1; i < s; i++) std::memcpy(out + static_cast<size_t>(i) * pitch, out, rowBytes);
        out += static_cast<size_t>(s) * pitch;
    }
    SDL_UnlockTexture(view.scaled);
}

// Converts and uploads only the rows that changed since the last upload.
void UploadScreen() {
    const pc::Machine& m = pc::M();
    int first = 0, last = pc::kScreenHeight - 1;
    if (view.uploadedAll) {
        while (first <= last && std::memcmp(m.pixels[first], uploaded[first], pc::kScreenWidth) == 0) first++;
        while (last >= first && std::memcmp(m.pixels[last], uploaded[last], pc::kScreenWidth) == 0) last--;
    }
    if (first <= last) {
        uint32_t colours[pc::kColours];
        TextureColours(colours);
        for (int y = first; y <= last; y++) {
            std::memcpy(uploaded[y], m.pixels[y], pc::kScreenWidth);
            for (int x = 0; x < pc::kScreenWidth; x++) rows[(y - first) * pc::kScreenWidth + x] = colours[m.pixels[y][x] & 15];
        }
        SDL_Rect band{0, first, pc::kScreenWidth, last - first + 1};
        SDL_UpdateTexture(view.screen, &band, rows, pc::kScreenWidth * static_cast<int>(sizeof(uint32_t)));
        if (view.scaled) UploadScaledRows(first, last, colours);
    }
    view.uploadedAll = true;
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

// The sharp fit draws into a whole-number enlargement first, made again when its scale changes.
bool Smoothed() { return view.place.width != pc::kScreenWidth * view.place.prescale; }

void MakeEnlargement() {
    if (!Smoothed() || view.enlargedScale == view.place.prescale) return;
    if (view.enlarged) SDL_DestroyTexture(view.enlarged);
    view.enlargedScale = view.place.prescale;
    view.enlarged = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      pc::kScreenWidth * view.enlargedScale, pc::kScreenHeight * view.enlargedScale);
    if (!view.enlarged) return;
    SDL_SetTextureBlendMode(view.enlarged, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(view.enlarged, SDL_ScaleModeLinear);
}

// A renderer on the processor enlarges a texture pixel by pixel at every present, which
// was most of a drag's cost; so it gets the screen already enlarged to the picture's whole
// scale, made again when that changes, and only the rows that changed are enlarged. It is
// made after the first present, which comes sooner by the renderer's own enlarging.
void MakeScaledScreen() {
    int scale = view.place.prescale > 1 ? view.place.prescale : 0;   // at 1 the screen itself serves
    if (!view.software || view.scaledScale == scale) return;
    if (view.scaled) SDL_DestroyTexture(view.scaled);
    view.scaled = nullptr;
    view.scaledScale = scale;
    if (scale == 0) return;
    view.scaled = SDL_CreateTexture(view.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::kScreenWidth * scale, pc::kScreenHeight * scale);
    if (view.scaled) SDL_SetTextureBlendMode(view.scaled, SDL_BLENDMODE_NONE);
    ForgetUploadedScreen();   // the new texture is filled whole at the next upload
}

// The machine's screen and the pointer at the given whole-number scale, from (left, top).
void DrawScreen(int left, int top, int scale, bool shown, int x, int y) {
    SDL_Rect whole{left, top, pc::kScreenWidth * scale, pc::kScreenHeight * scale};
    bool ready = view.scaled && scale == view.scaledScale;
    SDL_RenderCopy(view.renderer, ready ? view.scaled : view.screen, nullptr, &whole);
    if (!shown) return;
    // Over the picture only: near the right and bottom edges the arrow is cut off.
    SDL_Rect at{left + x * scale, top + y * scale, kPointerWidth * scale, kPointerHeight * scale};
    SDL_RenderSetClipRect(view.renderer, &whole);
    SDL_RenderCopy(view.renderer, view.pointer, nullptr, &at);
    SDL_RenderSetClipRect(view.renderer, nullptr);
}

// Black around the picture; the picture itself is drawn over every pixel it covers, so the
// output is not cleared first (a whole clear would write every pixel twice at each present).
void FillBorders() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(view.renderer, &outW, &outH);
    const Placement& p = view.place;
    int top = std::max(0, p.y), bottom = std::min(outH, p.y + p.height);
    SDL_Rect borders[4] = {{0, 0, outW, top}, {0, bottom, outW, outH - bottom},
                           {0, top, std::max(0, p.x), bottom - top},
                           {p.x + p.width, top, outW - (p.x + p.width), bottom - top}};
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    for (const SDL_Rect& r : borders)
        if (r.w > 0 && r.h > 0) SDL_RenderFillRect(view.renderer, &r);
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
    // Hidden until its renderer is made: making one may replace the window by another.
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    view.window = SDL_CreateWindow(kWindowTitle, left, top, width, height, flags);
    if (!view.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(view.window, kMinWindowWidth, kMinWindowHeight);
    view.renderer = MakeRenderer(view.window, error);
    if (!view.renderer || !MakeTextures(error)) return false;
    SDL_RendererInfo info;
    view.software = SDL_GetRendererInfo(view.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    view.ownFullscreen = !HostHasWindowManager(view.window);
    if (start.fullscreen) SetFullscreen(true);
    SDL_ShowWindow(view.window);
    GuardHostWindow(view.window);
    UpdateLetterbox();
    return true;
}

void CloseView() {
    if (view.scaled) SDL_DestroyTexture(view.scaled);
    if (view.enlarged) SDL_DestroyTexture(view.enlarged);
    if (view.pointer) SDL_DestroyTexture(view.pointer);
    if (view.screen) SDL_DestroyTexture(view.screen);
    if (view.renderer) SDL_DestroyRenderer(view.renderer);
    if (view.window) SDL_DestroyWindow(view.window);
    view = View{};
}

uint32_t ViewWindowId() { return view.window ? SDL_GetWindowID(view.window) : 0; }

void SetViewTitle(const std::string& title) {
    if (view.window && !HostWindowLost()) SDL_SetWindowTitle(view.window, title.c_str());
}

void UpdateLetterbox() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    SDL_GetRendererOutputSize(view.renderer, &outW, &outH);
    SDL_GetWindowSize(view.window, &winW, &winH);
    view.place = PlacePicture(outW, outH, view.fit);
    MakeEnlargement();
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

void ForgetUploadedScreen() {
    view.uploadedVersion = kNoVersion;
    view.uploadedAll = false;
    view.exposed = true;
}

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
    if (view.presentedVersion != kNoVersion) MakeScaledScreen();
    if (view.uploadedVersion != pc::M().screenVersion) UploadScreen();
    int x, y;
    bool shown = PointerPlace(x, y);
    const Placement& p = view.place;
    if (Smoothed() && view.enlarged) {
        SDL_SetRenderTarget(view.renderer, view.enlarged);
        DrawScreen(0, 0, view.enlargedScale, shown, x, y);
        SDL_SetRenderTarget(view.renderer, nullptr);
    }
    FillBorders();
    if (Smoothed() && view.enlarged) {
        SDL_Rect picture{p.x, p.y, p.width, p.height};
        SDL_RenderCopy(view.renderer, view.enlarged, nullptr, &picture);
    } else {
        DrawScreen(p.x, p.y, p.prescale, shown, x, y);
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
