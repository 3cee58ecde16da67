// The reference pixel text (printed into the top-left text cells as scratch, captured, put by
// exclusive-or), and what one call of a text drawing can be observed to do.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Draws text the long way, through the services alone: saves the scratch cells, prints
// the text there, captures it as a planar block, puts the saved cells back and lays the
// block on at (x, y) by exclusive-or. DrawText must match it in every observable way.
void DrawTextLiterally(double x, double y, double colour, std::string_view text);

using TextDrawing = void (*)(double x, double y, double colour, std::string_view text);

// What a front end sees at one of its turns.
struct FrontEndTurn {
    uint64_t pixels;   // a digest of the whole screen
    int textColour, cursorRow, cursorColumn;
    int64_t timeUs;
    bool operator==(const FrontEndTurn&) const = default;
};

// Everything one call leaves or shows: the screen after it, every front-end turn during
// it, the errors it raised and what the error trap's passes changed.
struct TextCallOutcome {
    std::vector<uint8_t> pixels;
    std::vector<FrontEndTurn> turns;
    float errors = 0, fileErrorFlag = 0, queueCount = 0;
    int startColour = 0, textColour = 0, cursorRow = 0, cursorColumn = 0, pointerCounter = 0;
    int64_t timeUs = 0;
    bool changedUnseen = false;   // pixels changed but the screen version did not move
    bool operator==(const TextCallOutcome&) const = default;
};

// Runs one call of `draw` on the machine and shell as they stand, with a front-end hook
// that notes every turn, and returns what it did.
TextCallOutcome ObserveTextCall(TextDrawing draw, double x, double y, double colour, std::string_view text);

// The first way two outcomes differ, in words ("" when they are the same).
std::string DescribeDifference(const TextCallOutcome& got, const TextCallOutcome& reference);

}  // namespace testing_support
