// The project's own arrow pointer: white with a black outline, the size of a period mouse pointer.
#include "front/core/pointer.h"

namespace front {

namespace {
// '#' outline, 'o' fill, '.' transparent.
const char* const kArrow[kPointerHeight] = {
    "#...........",
    "##..........",
    "#o#.........",
    "#oo#........",
    "#ooo#.......",
    "#oooo#......",
    "#ooooo#.....",
    "#oooooo#....",
    "#ooooooo#...",
    "#oooooooo#..",
    "#oooooo####.",
    "#ooo#oo#....",
    "#oo##oo#....",
    "#o#..#oo#...",
    "##...#oo#...",
    "#.....#oo#..",
    "......#oo#..",
    ".......##...",
    "............",
};
static_assert(sizeof kArrow / sizeof kArrow[0] == kPointerHeight);
}  // namespace

uint8_t PointerPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kPointerWidth || y >= kPointerHeight) return 0;
    char c = kArrow[y][x];
    return c == '#' ? 1 : c == 'o' ? 2 : 0;
}

void OverlayPointer(uint8_t* picture, int width, int height, int x, int y) {
    for (int py = 0; py < kPointerHeight; py++)
        for (int px = 0; px < kPointerWidth; px++) {
            int sx = x + px, sy = y + py;
            uint8_t p = PointerPixel(px, py);
            if (p && sx >= 0 && sy >= 0 && sx < width && sy < height)
                picture[sy * width + sx] = p == 1 ? 0 : 15;
        }
}

}  // namespace front
