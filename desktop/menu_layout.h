// The context menu's size and item rows, shared by its drawing and the click dispatcher.
#pragma once

// The menu is a square of kMenuSize + 1 pixels with its top-left corner at (menuX, menuY).
constexpr double kMenuSize = 100;
// Each item owns a band of kMenuRowHeight pixels, measured down from menuY.
constexpr double kMenuRowHeight = 20;
// Item texts sit this far in from the left edge and from the top of their band.
constexpr double kMenuTextInset = 3;

// The rows of the items; row 3 is left empty.
constexpr int kAddWindowRow = 0;
constexpr int kRefreshRow = 1;
constexpr int kShowBarRow = 2;
constexpr int kShutDownRow = 4;
