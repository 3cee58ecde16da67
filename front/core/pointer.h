// The mouse pointer's image, drawn by front ends over the presented picture, never into the screen.
#pragma once
#include <cstdint>

namespace front {

constexpr int kPointerWidth = 12;
constexpr int kPointerHeight = 19;

// 0 transparent, 1 outline (black), 2 fill (white); the hot spot is the top-left pixel.
uint8_t PointerPixel(int x, int y);

// Lays the pointer over a picture of colour numbers with its hot spot at (x, y), clipped.
void OverlayPointer(uint8_t* picture, int width, int height, int x, int y);

}  // namespace front
