// The screen, mouse and system services the shell calls, its two mouse procedures and pixel text.
#pragma once
#include <string>
#include <string_view>

#include "pc/measures.h"
#include "pc/put_mode.h"

// The screen's far edges, one past its last column and its last row: what the shell draws
// to when it means "to the edge" (lines and boxes are clipped there).
constexpr double kScreenRight = pc::kScreenWidth;
constexpr double kScreenBottom = pc::kScreenHeight;

// Display. Coordinates, radii and colours are rounded halves to even; a coordinate
// that does not fit in 16 bits is a run-time error. Corners are inclusive, in any order.
void SetGraphicsScreen();
void SetTextScreen();
void ClearScreen();
void DrawLine(double x1, double y1, double x2, double y2, double colour);
void DrawBox(double x1, double y1, double x2, double y2, double colour);
void FillBox(double x1, double y1, double x2, double y2, double colour);
void DrawCircle(double x, double y, double radius, double colour);
void SetTextColour(double colour);
void SetTextCursor(double row, double column);
void PrintLine(std::string_view text);

// Block buffers: a byte buffer of fixed capacity holding a captured block.
struct BlockBuffer {
    unsigned char* bytes;
    int capacity;
};
void MakeEmptyBlock(BlockBuffer buffer);
void CaptureBlock(double x1, double y1, double x2, double y2, BlockBuffer buffer);
using pc::PutMode;
void PutBlock(double x, double y, BlockBuffer buffer, PutMode mode);

// Mouse: the driver's three functions. Hiding and showing nest: a show undoes one hide.
// ReadMouse reads buttons and position into the desktop state, clamped to 0..maxX and 0..maxY.
void ShowPointer();
void HidePointer();
void ReadMouse();
// The same by the driver's function number: 1 show, 2 hide, 3 read. Other numbers do nothing.
void MouseCall(double function);
void WaitButtonRelease();

// System services
std::string PollKey();
float SecondsSinceMidnight();
std::string TimeOfDayText();
void Beep();
void SeedRandom(double value);
float RandomUnit();
void BusyWait(int counts);     // an empty counting loop of the given number of counts
void OpenInputFile(std::string_view name);
bool AtEndOfInput();
std::string ReadInputItem();
void CloseInputFile();
[[noreturn]] void EndProgram();

// Pixel text: lays the text over the screen at (x, y) by exclusive-or.
constexpr int kMaxTextChars = 61;
void DrawText(double x, double y, double colour, std::string_view text);
// True when DrawText would draw a text of that many characters at (x, y): no longer than
// kMaxTextChars, and its block wholly on the screen.
bool TextShowsAt(double x, double y, size_t chars);
