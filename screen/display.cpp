// Display services: screen modes, clipped drawing, text cells and block transfers, with their failures.
#include <algorithm>
#include <cstring>

#include "base/numbers.h"
#include "base/trap_hook.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/screen.h"

namespace {

// Rounds every coordinate of a call; any that does not fit in 16 bits fails the call.
bool Coords(std::initializer_list<double> in, int* out) {
    // Values land in out in list order, and the first that does not fit ends the loop with the
    // earlier ones already written. Callers therefore use out only when this returns true, and
    // must give it room for the whole list.
    int i = 0;
    for (double v : in) {
        int16_t c;
        if (!FitsInt16(v, c)) return false;
        out[i++] = c;
    }
    return true;
}

// Colours reach the hardware as their low four bits, as a 16-colour adapter takes them.
int Colour(double c) {
    // Masking wraps instead of failing: 17 draws as 1 and -1 as 15. A colour that does not fit in
    // 16 bits draws as 0.
    int16_t v;
    return FitsInt16(c, v) ? (v & 15) : 0;
}

}  // namespace

void SetGraphicsScreen() {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    m.mode = pc::ScreenMode::Graphics;
    m.textColour = 15;
    m.cursorRow = m.cursorColumn = 1;
    pc::ClearPixels(0);
}

// The text screen is not emulated beyond being blank: the shell only ever clears it.
void SetTextScreen() {
    pc::GiveFrontEndItsTurn();
    pc::M().mode = pc::ScreenMode::Text;
    pc::ClearPixels(0);
}

void ClearScreen() {
    pc::GiveFrontEndItsTurn();
    pc::M().cursorRow = pc::M().cursorColumn = 1;
    pc::ClearPixels(0);
}

void DrawLine(double x1, double y1, double x2, double y2, double colour) {
    pc::GiveFrontEndItsTurn();
    int c[4];
    if (!Coords({x1, y1, x2, y2}, c)) return RaiseError();
    pc::PlotLine(c[0], c[1], c[2], c[3], Colour(colour));
}

void DrawBox(double x1, double y1, double x2, double y2, double colour) {
    pc::GiveFrontEndItsTurn();
    int c[4];
    if (!Coords({x1, y1, x2, y2}, c)) return RaiseError();
    pc::PlotBox(c[0], c[1], c[2], c[3], Colour(colour));
}

void FillBox(double x1, double y1, double x2, double y2, double colour) {
    pc::GiveFrontEndItsTurn();
    int c[4];
    if (!Coords({x1, y1, x2, y2}, c)) return RaiseError();
    pc::PlotFilledBox(c[0], c[1], c[2], c[3], Colour(colour));
}

void DrawCircle(double x, double y, double radius, double colour) {
    pc::GiveFrontEndItsTurn();
    int c[3];
    if (!Coords({x, y, radius}, c)) return RaiseError();
    pc::PlotCircle(c[0], c[1], c[2], Colour(colour));
}

void SetTextColour(double colour) {
    pc::GiveFrontEndItsTurn();
    int16_t c;
    if (!FitsInt16(colour, c) || c < 0 || c > 15) return RaiseError();
    pc::M().textColour = c;
}

void SetTextCursor(double row, double column) {
    pc::GiveFrontEndItsTurn();
    int16_t r, c;
    if (!FitsInt16(row, r) || !FitsInt16(column, c) || r < 1 || r > pc::kTextRows || c < 1 || c > pc::kTextColumns)
        return RaiseError();
    pc::M().cursorRow = r;
    pc::M().cursorColumn = c;
}

namespace {
// Moves the whole picture up one cell row when printing runs past the last row.
void ScrollIfBelowScreen() {
    pc::Machine& m = pc::M();
    if (m.cursorRow <= pc::kTextRows) return;
    std::memmove(m.pixels[0], m.pixels[pc::kCellHeight], sizeof m.pixels - sizeof m.pixels[0] * pc::kCellHeight);
    std::memset(m.pixels[pc::kScreenHeight - pc::kCellHeight], 0, sizeof m.pixels[0] * pc::kCellHeight);
    m.screenVersion++;   // a line of no text scrolls too, with no cell printed to say so
    m.cursorRow = pc::kTextRows;
}
}  // namespace

void PrintLine(std::string_view text) {
    pc::GiveFrontEndItsTurn();
    pc::Machine& m = pc::M();
    for (unsigned char ch : text) {
        ScrollIfBelowScreen();
        pc::PrintCell(m.cursorRow, m.cursorColumn, ch, m.textColour);
        if (++m.cursorColumn > pc::kTextColumns) {
            m.cursorColumn = 1;
            m.cursorRow++;
        }
    }
    m.cursorColumn = 1;
    m.cursorRow++;
    ScrollIfBelowScreen();
}

void MakeEmptyBlock(BlockBuffer buffer) { pc::ClearBlock(buffer.bytes, buffer.capacity); }

void CaptureBlock(double x1, double y1, double x2, double y2, BlockBuffer buffer) {
    pc::GiveFrontEndItsTurn();
    int c[4];
    if (!Coords({x1, y1, x2, y2}, c)) return RaiseError();
    int left = std::min(c[0], c[2]), right = std::max(c[0], c[2]);
    int top = std::min(c[1], c[3]), bottom = std::max(c[1], c[3]);
    bool onScreen = left >= 0 && top >= 0 && right < pc::kScreenWidth && bottom < pc::kScreenHeight;
    if (!onScreen || pc::BlockBytes(right - left + 1, bottom - top + 1) > buffer.capacity) return RaiseError();
    pc::StoreBlock(left, top, right, bottom, buffer.bytes);
}

void PutBlock(double x, double y, BlockBuffer buffer, PutMode mode) {
    pc::GiveFrontEndItsTurn();
    int c[2];
    if (!Coords({x, y}, c) || buffer.capacity < 4) return RaiseError();
    int w = pc::BlockWidth(buffer.bytes), h = pc::BlockHeight(buffer.bytes);
    bool fits = w > 0 && h > 0 && c[0] >= 0 && c[1] >= 0 && c[0] + w - 1 < pc::kScreenWidth &&
                c[1] + h - 1 < pc::kScreenHeight;
    if (!fits) return RaiseError();
    pc::LoadBlock(c[0], c[1], buffer.bytes, mode);
}
