// Pixel text: each glyph's set pixels laid straight onto the screen by exclusive-or with the text colour.
#include "base/numbers.h"
#include "base/trap_hook.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/screen.h"

namespace {
// The place of a text block of n characters (8n + 1 pixels wide, 16 high), when the block
// lies wholly on the screen: a block put is not clipped.
bool BlockOnScreen(double x, double y, int n, int16_t& left, int16_t& top) {
    if (!FitsInt16(x, left) || !FitsInt16(y, top)) return false;
    int blockWidth = pc::kCellWidth * n + 1;
    return left >= 0 && top >= 0 && left + blockWidth - 1 < pc::kScreenWidth &&
           top + pc::kCellHeight - 1 < pc::kScreenHeight;
}
}  // namespace

// The text is drawn as if it were printed into the top-left text cells, captured as a
// block 8n + 1 pixels wide and 16 high (the extra column black), and put at (x, y) by
// exclusive-or; only the glyphs' set pixels ever change. Everything that picture-taking
// would show is kept: its errors and their order, the text cursor it leaves at row 2,
// and the front end's turns, one as the colour is set and one just before the text goes
// on. Nothing is drawn between those turns, so no front end ever sees half a text.
void DrawText(double x, double y, double colour, std::string_view text) {
    SetTextColour(colour);   // may fail, and its trap pass may itself draw and set colours
    if (text.size() > static_cast<size_t>(kMaxTextChars)) {
        // Too long for the text block: its capture fails, then the put of the still
        // empty block, and nothing is drawn.
        RaiseError();
        RaiseError();
        return;
    }
    int n = static_cast<int>(text.size());
    pc::Machine& m = pc::M();
    int ink = m.textColour;   // the colour the text would have been printed in
    m.cursorRow = 2;          // where printing the text into row 1 leaves the cursor
    m.cursorColumn = 1;
    pc::GiveFrontEndItsTurn();       // the put's turn, with the screen still as it was
    int16_t left, top;
    if (!BlockOnScreen(x, y, n, left, top)) return RaiseError();
    pc::XorTextCells(left, top, text.data(), n, ink);
}

bool TextShowsAt(double x, double y, size_t chars) {
    int16_t left, top;
    return chars <= static_cast<size_t>(kMaxTextChars) && BlockOnScreen(x, y, static_cast<int>(chars), left, top);
}
