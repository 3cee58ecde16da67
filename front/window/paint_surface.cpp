// Keeps the window's surface equal to the screen: the changed rectangles enlarged in place, the pointer over them.
#include "front/window/paint_surface.h"

#include "pc/machine.h"

namespace front {

namespace {

constexpr int kMostRects = 3;   // the changed part and the places the pointer left and took

struct SurfacePainter {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;    // SDL's, as last drawn into: made again after a resize
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* enlarged = nullptr;   // the sharp fit's whole-number enlargement, in the surface's format
    Colours colours;
    Frame drawn;                       // what the surface shows
    bool drawnAny = false;
};
SurfacePainter painter;
ScreenCopy copy;

SDL_Surface* TakeSurface() {
    SDL_Surface* s = SDL_GetWindowSurface(painter.window);
    return s && s->format->BytesPerPixel == 4 ? s : nullptr;
}

void MapColours(const SDL_PixelFormat* format) {
    for (int c = 0; c < pc::kColours; c++)
        painter.colours.palette[c] = SDL_MapRGB(format, pc::kPalette[c].r, pc::kPalette[c].g, pc::kPalette[c].b);
    painter.colours.outline = SDL_MapRGB(format, 0, 0, 0);
    painter.colours.fill = SDL_MapRGB(format, 255, 255, 255);
}

bool SamePlace(const Placement& a, const Placement& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.prescale == b.prescale;
}

// The sharp fit's enlargement, made again when its scale or format changes. False without one.
bool MakeEnlargement(SDL_Surface* s, int scale) {
    SDL_Surface* e = painter.enlarged;
    if (e && e->format->format == s->format->format && e->w == pc::kScreenWidth * scale) return true;
    if (e) SDL_FreeSurface(e);
    painter.enlarged = SDL_CreateRGBSurfaceWithFormat(0, pc::kScreenWidth * scale, pc::kScreenHeight * scale, 32,
                                                      s->format->format);
    return painter.enlarged != nullptr;
}

// Black around the picture; the picture itself covers the rest, so nothing is cleared twice.
void FillBorders(SDL_Surface* s, const Placement& p) {
    ScreenRect borders[4];
    BorderRects(p, s->w, s->h, borders);
    for (const ScreenRect& b : borders) {
        SDL_Rect r{b.x, b.y, b.w, b.h};
        if (!b.Empty()) SDL_FillRect(s, &r, painter.colours.outline);
    }
}

// A part of the screen as the output rectangle it covers at the picture's whole scale.
SDL_Rect OutputRect(const ScreenRect& r, const Placement& p) {
    int s = p.prescale;
    return {p.x + r.x * s, p.y + r.y * s, r.w * s, r.h * s};
}

}  // namespace

bool OpenSurfacePainter(SDL_Window* window) {
    CloseSurfacePainter();
    painter.window = window;
    // SDL would otherwise keep the surface in an OpenGL texture, which runs on the processor here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = TakeSurface();
    if (!s) {
        painter = SurfacePainter{};
        return false;
    }
    painter.surface = s;
    painter.format = s->format->format;
    MapColours(s->format);
    return true;
}

void CloseSurfacePainter() {
    if (painter.enlarged) SDL_FreeSurface(painter.enlarged);
    painter = SurfacePainter{};
}

void SurfaceOutputSize(int& width, int& height) {
    SDL_Surface* s = TakeSurface();
    width = s ? s->w : 0;
    height = s ? s->h : 0;
}

void PresentOnSurface(const Frame& f) {
    SDL_Surface* s = TakeSurface();
    const Placement& p = f.place;
    // A surface made for a new size before the picture was placed anew waits for that.
    if (!s || p.x < 0 || p.y < 0 || p.x + p.width > s->w || p.y + p.height > s->h) return;
    bool whole = f.whole || !painter.drawnAny || s != painter.surface || s->format->format != painter.format ||
                 !SamePlace(f.place, painter.drawn.place);
    if (s->format->format != painter.format) MapColours(s->format);
    painter.surface = s;
    painter.format = s->format->format;
    bool sharp = Smoothed(p);
    if (sharp && !MakeEnlargement(s, p.prescale)) return;

    ScreenRect changed = UpdateScreenCopy(copy, whole);
    bool pointerMoved = whole || f.pointer != painter.drawn.pointer || f.x != painter.drawn.x || f.y != painter.drawn.y;
    ScreenRect uncovered = pointerMoved && !whole ? PointerRect(painter.drawn) : ScreenRect{};
    ScreenRect pointer = PointerRect(f);
    bool pointerDrawn = !pointer.Empty() && (pointerMoved || !Intersect(changed, pointer).Empty() ||
                                             !Intersect(uncovered, pointer).Empty());
    painter.drawn = f;
    painter.drawnAny = true;
    if (changed.Empty() && uncovered.Empty() && !pointerDrawn) return;   // nothing on the output changes

    Pixels target;
    if (sharp) {
        target = {static_cast<uint8_t*>(painter.enlarged->pixels), painter.enlarged->pitch};
    } else {
        target = {static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(p.y) * s->pitch + static_cast<size_t>(p.x) * 4,
                  s->pitch};
    }
    int scale = p.prescale;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    if (whole) FillBorders(s, p);
    DrawScreenPart(copy, changed, scale, painter.colours, target);
    DrawScreenPart(copy, uncovered, scale, painter.colours, target);
    if (pointerDrawn) DrawPointerPart(f.x, f.y, pointer, scale, painter.colours, target);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

    if (sharp) {
        SDL_Rect picture{p.x, p.y, p.width, p.height};
        SDL_SoftStretchLinear(painter.enlarged, nullptr, s, &picture);
    }
    if (whole) {
        SDL_UpdateWindowSurface(painter.window);
        return;
    }
    SDL_Rect rects[kMostRects];
    int n = 0;
    if (sharp) {
        rects[n++] = {p.x, p.y, p.width, p.height};
    } else {
        for (const ScreenRect& r : {changed, uncovered, pointerDrawn ? pointer : ScreenRect{}})
            if (!r.Empty()) rects[n++] = OutputRect(r, p);
    }
    SDL_UpdateWindowSurfaceRects(painter.window, rects, n);
}

}  // namespace front
