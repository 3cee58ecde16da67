// The reference pixel text: printed into the top-left text cells as scratch, captured, and put by exclusive-or.
#include "support/literal_text.h"

#include "pc/machine.h"
#include "screen/screen.h"
#include "shell/trap.h"

namespace testing_support {

namespace {
constexpr int kBackgroundBytes = 12000;
constexpr int kTextBytes = 4000;
// The two buffers are made empty at the start of every call. They live outside the
// stack because a failed final put can lead, through the error trap's pass, to
// further nested calls; by then this call no longer needs what they hold.
unsigned char background[kBackgroundBytes];
unsigned char textBlock[kTextBytes];
}  // namespace

void DrawTextLiterally(double x, double y, double colour, std::string_view text) {
    SetTextColour(colour);
    BlockBuffer back{background, kBackgroundBytes};
    BlockBuffer block{textBlock, kTextBytes};
    MakeEmptyBlock(back);
    MakeEmptyBlock(block);
    if (text.size() > static_cast<size_t>(kMaxTextChars)) {
        // Too long for the text block: the capture and then the put of the still empty
        // block fail, and nothing is drawn. Both failures are raised before the scratch
        // area is touched, so the screen stays exactly as it was at every length.
        RaiseError();
        RaiseError();
        return;
    }
    double w = 8.0 * static_cast<double>(text.size());
    // Scratch work on the top-left cells is never shown to a front end.
    pc::HoldFrontEnd(true);
    CaptureBlock(0, 0, w, 15, back);
    FillBox(0, 0, w, 15, 0);
    SetTextCursor(1, 1);
    PrintLine(text);
    CaptureBlock(0, 0, w, 15, block);
    PutBlock(0, 0, back, PutMode::Copy);
    pc::HoldFrontEnd(false);
    PutBlock(x, y, block, PutMode::ExclusiveOr);
}

}  // namespace testing_support
