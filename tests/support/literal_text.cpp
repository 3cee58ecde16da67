// The reference pixel text (printed into the top-left text cells as scratch, captured, put by
// exclusive-or), and what one call of a text drawing can be observed to do.
#include "support/literal_text.h"

#include <cstring>

#include "pc/machine.h"
#include "screen/screen.h"
#include "base/state.h"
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

namespace {

constexpr size_t kScreenBytes = sizeof pc::M().pixels;

// Four independent lanes, so the multiplications do not wait on one another. It only
// ever reads the machine's own screen, so the address checks are left out: digesting the
// screen at every turn of an animation would otherwise be most of a sanitized run.
__attribute__((no_sanitize("address"))) uint64_t Digest(const uint8_t* p) {
    uint64_t lane[4] = {1, 2, 3, 4};
    static_assert(kScreenBytes % 32 == 0);
    for (size_t i = 0; i < kScreenBytes; i += 32)
        for (int k = 0; k < 4; k++) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * 0xFF51AFD7ED558CCDULL;
        }
    return lane[0] ^ (lane[1] << 1 | lane[1] >> 63) ^ (lane[2] << 2 | lane[2] >> 62) ^ (lane[3] << 3 | lane[3] >> 61);
}

// The hook notes every turn; the screen is digested again only when it may have changed.
std::vector<FrontEndTurn> turns;
uint64_t digestedVersion = 0, lastDigest = 0;
void NoteTurn() {
    pc::Machine& m = pc::M();
    if (m.screenVersion != digestedVersion) {
        lastDigest = Digest(&m.pixels[0][0]);
        digestedVersion = m.screenVersion;
    }
    turns.push_back({lastDigest, m.textColour, m.cursorRow, m.cursorColumn, m.timeUs});
}

}  // namespace

TextCallOutcome ObserveTextCall(TextDrawing draw, double x, double y, double colour, std::string_view text) {
    pc::Machine& m = pc::M();
    const uint8_t* screen = &m.pixels[0][0];
    std::vector<uint8_t> before(screen, screen + kScreenBytes);
    uint64_t version = m.screenVersion;
    TextCallOutcome o;
    o.startColour = m.textColour;
    float startErrors = desk.errorCount;   // the screen's making may have met errors of its own
    turns.clear();
    digestedVersion = 0;
    pc::SetServiceHook(NoteTurn);
    draw(x, y, colour, text);
    pc::SetServiceHook(nullptr);
    o.pixels.assign(screen, screen + kScreenBytes);
    o.turns = turns;
    o.errors = desk.errorCount - startErrors;
    o.fileErrorFlag = desk.fileErrorFlag;
    o.queueCount = desk.queueCount;
    o.textColour = m.textColour;
    o.cursorRow = m.cursorRow;
    o.cursorColumn = m.cursorColumn;
    o.pointerCounter = m.pointerCounter;
    o.timeUs = m.timeUs;
    o.changedUnseen = o.pixels != before && m.screenVersion == version;
    return o;
}

std::string DescribeDifference(const TextCallOutcome& got, const TextCallOutcome& reference) {
    const auto& a = got.pixels;
    const auto& b = reference.pixels;
    for (size_t i = 0; a != b && i < a.size() && i < b.size(); i++)
        if (a[i] != b[i])
            return "pixel (" + std::to_string(i % pc::kScreenWidth) + ", " + std::to_string(i / pc::kScreenWidth) +
                   ") is " + std::to_string(a[i]) + ", the literal drawing leaves " + std::to_string(b[i]);
    auto differs = [](const char* what, double x, double y) {
        return std::string(what) + " " + std::to_string(x) + ", the literal drawing " + std::to_string(y);
    };
    if (got.errors != reference.errors) return differs("errors", got.errors, reference.errors);
    if (got.fileErrorFlag != reference.fileErrorFlag) return differs("error flag", got.fileErrorFlag, reference.fileErrorFlag);
    if (got.queueCount != reference.queueCount) return differs("queued commands", got.queueCount, reference.queueCount);
    if (got.textColour != reference.textColour) return differs("text colour", got.textColour, reference.textColour);
    if (got.cursorRow != reference.cursorRow || got.cursorColumn != reference.cursorColumn)
        return differs("cursor row", got.cursorRow, reference.cursorRow) + ", column " + std::to_string(got.cursorColumn);
    if (got.pointerCounter != reference.pointerCounter) return differs("pointer", got.pointerCounter, reference.pointerCounter);
    if (got.timeUs != reference.timeUs) return differs("machine time (the trap passes differ)", got.timeUs, reference.timeUs);
    if (got.turns.size() != reference.turns.size())
        return differs("front-end turns", got.turns.size(), reference.turns.size());
    for (size_t i = 0; i < got.turns.size(); i++)
        if (!(got.turns[i] == reference.turns[i])) return "front-end turn " + std::to_string(i) + " differs";
    if (got.changedUnseen) return "the screen changed without the front ends being told";
    return reference.changedUnseen ? "the literal drawing changed the screen unseen" : "";
}

}  // namespace testing_support
