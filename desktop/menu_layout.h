// The context menu's size and its items, shared by its drawing and the click dispatcher.
#pragma once
#include <span>

#include "screen/screen.h"

// The menu is a square of kMenuSize + 1 pixels with its top-left corner at (menuX, menuY).
constexpr double kMenuSize = 100;
// A menu opens only where its whole square lies on the screen: left of and above these.
constexpr double kMenuLeftLimit = kScreenRight - kMenuSize;
constexpr double kMenuTopLimit = kScreenBottom - kMenuSize;
// Each item owns a band of kMenuRowHeight pixels, measured down from menuY.
constexpr double kMenuRowHeight = 20;
// Item texts sit this far in from the left edge and from the top of their band.
constexpr double kMenuTextInset = 3;

// One item: its row (0 is the top band), the text drawn there, and what choosing it does
// once the menu has rolled up.
struct MenuItem {
    int row;
    const char* label;
    void (*choose)();
};

// Every item, top to bottom, in desktop/menu_items.cpp: the menu draws them in this order
// and a click takes the first whose band holds it. A row no item names stays empty.
std::span<const MenuItem> MenuItems();
