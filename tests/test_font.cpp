// Checks the character font: every printable glyph visible and unique, one stand-in
// for all other codes, and shared metrics so mixed text lines up.
#include "pc/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using pc::GlyphRows;
using pc::kGlyphHeight;

bool SameGlyph(unsigned char a, unsigned char b) {
    return std::equal(GlyphRows(a), GlyphRows(a) + kGlyphHeight, GlyphRows(b));
}

bool HasInk(unsigned char code) {
    const uint8_t* rows = GlyphRows(code);
    return std::any_of(rows, rows + kGlyphHeight, [](uint8_t row) { return row != 0; });
}

// First and last rows holding ink; only meaningful for glyphs with ink.
int TopRow(unsigned char code) {
    int y = 0;
    while (GlyphRows(code)[y] == 0) ++y;
    return y;
}

int BottomRow(unsigned char code) {
    int y = kGlyphHeight - 1;
    while (GlyphRows(code)[y] == 0) --y;
    return y;
}

std::string Name(int code) { return "code " + std::to_string(code) + " '" + char(code) + "'"; }

TEST(Font, SpaceIsBlankAndEveryOtherPrintableHasInk) {
    EXPECT_FALSE(HasInk(' '));
    for (int code = 33; code <= 126; ++code) EXPECT_TRUE(HasInk(code)) << Name(code);
}

TEST(Font, PrintableGlyphsArePairwiseDistinct) {
    for (int a = 32; a <= 126; ++a) {
        for (int b = a + 1; b <= 126; ++b) {
            EXPECT_FALSE(SameGlyph(a, b)) << Name(a) << " looks like " << Name(b);
        }
    }
}

TEST(Font, CodesWithoutAGlyphShowOneVisibleStandIn) {
    // Control codes, DEL and the upper half, including the edges of each range.
    const unsigned char others[] = {0, 9, 10, 13, 31, 127, 128, 200, 255};
    for (unsigned char code : others) {
        EXPECT_TRUE(SameGlyph(code, 0)) << "code " << int(code);
    }
    EXPECT_TRUE(HasInk(0));
    // The stand-in must not pass for any real character.
    for (int code = 32; code <= 126; ++code) EXPECT_FALSE(SameGlyph(0, code)) << Name(code);
}

TEST(Font, TopTwoRowsAndBottomRowStayBlankSoStackedLinesNeverTouch) {
    for (int code = 0; code <= 255; ++code) {
        const uint8_t* rows = GlyphRows(code);
        EXPECT_EQ(rows[0] | rows[1] | rows[kGlyphHeight - 1], 0) << "code " << code;
    }
}

TEST(Font, LettersAndDigitsLeaveTheRightColumnBlankSoNeighboursNeverTouch) {
    for (int code = 33; code <= 126; ++code) {
        if (!std::isalnum(code)) continue;
        for (int y = 0; y < kGlyphHeight; ++y) {
            EXPECT_EQ(GlyphRows(code)[y] & 0x01, 0) << Name(code) << " row " << y;
        }
    }
}

TEST(Font, CapitalsAndDigitsShareOneHeightAndBaseline) {
    const int top = TopRow('H'), baseline = BottomRow('H');
    EXPECT_GE(baseline - top + 1, 9) << "capitals too short to read";
    for (int code = 33; code <= 126; ++code) {
        if (!std::isupper(code) && !std::isdigit(code)) continue;
        EXPECT_EQ(TopRow(code), top) << Name(code);
        EXPECT_EQ(BottomRow(code), baseline) << Name(code);
    }
}

TEST(Font, LowerCaseSitsOnTheBaselineWithAscendersAndDescenders) {
    const int capTop = TopRow('H'), baseline = BottomRow('H');
    const int xTop = TopRow('x');
    EXPECT_GT(xTop, capTop + 1) << "lower case must be clearly shorter than capitals";
    struct Group {
        const char* letters;
        bool ascends;   // reaches the capital height
        bool descends;  // drops below the baseline
    };
    const Group groups[] = {
        {"acemnorsuvwxz", false, false},
        {"bdfhkl", true, false},
        {"gpqy", false, true},
    };
    for (const Group& group : groups) {
        for (const char* p = group.letters; *p != '\0'; ++p) {
            EXPECT_EQ(TopRow(*p), group.ascends ? capTop : xTop) << Name(*p);
            if (group.descends) {
                EXPECT_GE(BottomRow(*p), baseline + 2) << Name(*p);
            } else {
                EXPECT_EQ(BottomRow(*p), baseline) << Name(*p);
            }
        }
    }
    // i and j carry dots above the body, and j descends.
    EXPECT_LT(TopRow('i'), xTop);
    EXPECT_LT(TopRow('j'), xTop);
    EXPECT_GE(BottomRow('j'), baseline + 2);
}

}  // namespace
