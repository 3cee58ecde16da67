// The renderer's textures: the screen in the window's own pixel format, the pointer, the sharp fit's enlargement.
#include "front/window/paint_renderer.h"

#include "front/core/pointer.h"
#include "front/window/renderer.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr uint32_t kClear = 0x00000000u, kOutline = 0xFF000000u, kFill = 0xFFFFFFFFu;   // the pointer's ARGB

struct RendererPainter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;
    SDL_Texture* pointer = nullptr;
    SDL_Texture* enlarged = nullptr;   // the sharp fit's whole-number enlargement
    int enlargedScale = 0;
    Colours colours;                   // in the screen texture's format
};
RendererPainter painter;
ScreenCopy copy;
uint32_t rows[pc::kScreenHeight * pc::kScreenWidth];   // the screen in the texture's format

// The window's own format where the renderer takes it, so that drawing the texture is a
// plain copy; otherwise one every renderer takes.
Uint32 ScreenFormat(SDL_Window* window) {
    Uint32 own = SDL_GetWindowPixelFormat(window);
    SDL_RendererInfo info;
    if (SDL_BYTESPERPIXEL(own) == 4 && !SDL_ISPIXELFORMAT_INDEXED(own) && SDL_GetRendererInfo(painter.renderer, &info) == 0)
        for (Uint32 i = 0; i < info.num_texture_formats; i++)
            if (info.texture_formats[i] == own) return own;
    return SDL_PIXELFORMAT_ARGB8888;
}

bool MakeTextures(SDL_Window* window, std::string& error) {
    Uint32 format = ScreenFormat(window);
    painter.screen = SDL_CreateTexture(painter.renderer, format, SDL_TEXTUREACCESS_STREAMING, pc::kScreenWidth,
                                       pc::kScreenHeight);
    painter.pointer = SDL_CreateTexture(painter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        kPointerWidth, kPointerHeight);
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    if (!painter.screen || !painter.pointer || !f) {
        if (f) SDL_FreeFormat(f);
        error = std::string("cannot make the window's textures: ") + SDL_GetError();
        return false;
    }
    for (int c = 0; c < pc::kColours; c++)
        painter.colours.palette[c] = SDL_MapRGB(f, pc::kPalette[c].r, pc::kPalette[c].g, pc::kPalette[c].b);
    SDL_FreeFormat(f);
    SDL_SetTextureBlendMode(painter.screen, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(painter.pointer, SDL_BLENDMODE_BLEND);
    uint32_t image[kPointerHeight * kPointerWidth];
    for (int y = 0; y < kPointerHeight; y++)
        for (int x = 0; x < kPointerWidth; x++) {
            uint8_t p = PointerPixel(x, y);
            image[y * kPointerWidth + x] = p == 0 ? kClear : p == 1 ? kOutline : kFill;
        }
    SDL_UpdateTexture(painter.pointer, nullptr, image, kPointerWidth * static_cast<int>(sizeof(uint32_t)));
    return true;
}

// The sharp fit draws into a whole-number enlargement first, made again when its scale changes.
void MakeEnlargement(int scale) {
    if (painter.enlargedScale == scale && painter.enlarged) return;
    if (painter.enlarged) SDL_DestroyTexture(painter.enlarged);
    painter.enlargedScale = scale;
    painter.enlarged = SDL_CreateTexture(painter.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         pc::kScreenWidth * scale, pc::kScreenHeight * scale);
    if (!painter.enlarged) return;
    SDL_SetTextureBlendMode(painter.enlarged, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(painter.enlarged, SDL_ScaleModeLinear);
}

void UploadScreen(bool whole) {
    ScreenRect r = UpdateScreenCopy(copy, whole);
    if (r.Empty()) return;
    constexpr int kPitch = pc::kScreenWidth * static_cast<int>(sizeof(uint32_t));
    DrawScreenPart(copy, r, 1, painter.colours, {reinterpret_cast<uint8_t*>(rows), kPitch});
    SDL_Rect band{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(painter.screen, &band, &rows[r.y * pc::kScreenWidth + r.x], kPitch);
}

// The machine's screen and the pointer at the given whole-number scale, from (left, top).
void DrawScreen(int left, int top, int scale, const Frame& f) {
    SDL_Rect whole{left, top, pc::kScreenWidth * scale, pc::kScreenHeight * scale};
    SDL_RenderCopy(painter.renderer, painter.screen, nullptr, &whole);
    if (!f.pointer) return;
    // Over the picture only: near the right and bottom edges the arrow is cut off.
    SDL_Rect at{left + f.x * scale, top + f.y * scale, kPointerWidth * scale, kPointerHeight * scale};
    SDL_RenderSetClipRect(painter.renderer, &whole);
    SDL_RenderCopy(painter.renderer, painter.pointer, nullptr, &at);
    SDL_RenderSetClipRect(painter.renderer, nullptr);
}

// Black around the picture; the picture itself is drawn over every pixel it covers, so the
// output is not cleared first (a whole clear would write every pixel twice at each present).
void FillBorders(const Placement& p) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(painter.renderer, &outW, &outH);
    ScreenRect borders[4];
    BorderRects(p, outW, outH, borders);
    SDL_SetRenderDrawColor(painter.renderer, 0, 0, 0, 255);
    for (const ScreenRect& b : borders) {
        SDL_Rect r{b.x, b.y, b.w, b.h};
        if (!b.Empty()) SDL_RenderFillRect(painter.renderer, &r);
    }
}

}  // namespace

bool OpenRendererPainter(SDL_Window* window, std::string& error) {
    CloseRendererPainter();
    painter.renderer = MakeRenderer(window, error);
    return painter.renderer && MakeTextures(window, error);
}

void CloseRendererPainter() {
    if (painter.enlarged) SDL_DestroyTexture(painter.enlarged);
    if (painter.pointer) SDL_DestroyTexture(painter.pointer);
    if (painter.screen) SDL_DestroyTexture(painter.screen);
    if (painter.renderer) SDL_DestroyRenderer(painter.renderer);
    painter = RendererPainter{};
}

void RendererOutputSize(int& width, int& height) {
    width = height = 0;
    SDL_GetRendererOutputSize(painter.renderer, &width, &height);
}

void PresentWithRenderer(const Frame& f) {
    UploadScreen(f.whole);
    const Placement& p = f.place;
    bool sharp = Smoothed(p);
    if (sharp) MakeEnlargement(p.prescale);
    if (sharp && painter.enlarged) {
        SDL_SetRenderTarget(painter.renderer, painter.enlarged);
        DrawScreen(0, 0, painter.enlargedScale, f);
        SDL_SetRenderTarget(painter.renderer, nullptr);
    }
    FillBorders(p);
    if (sharp && painter.enlarged) {
        SDL_Rect picture{p.x, p.y, p.width, p.height};
        SDL_RenderCopy(painter.renderer, painter.enlarged, nullptr, &picture);
    } else {
        DrawScreen(p.x, p.y, p.prescale, f);
    }
    SDL_RenderPresent(painter.renderer);
}

}  // namespace front
