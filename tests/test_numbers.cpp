// The number and text rules of base/: reading numbers out of texts, and trimming trailing blanks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/numbers.h"

namespace {

struct ReadCase {
    std::string text;
    double value;
};

TEST(ReadNumber, TakesBlanksASignDigitsAndAFractionAndNothingElse) {
    // Reading stops at the first character that does not fit, and what came before counts: "1e5"
    // gives 1, "5.5.5" gives 5.5. A second sign, a blank after the sign or a leading tab leaves no
    // digits to read, hence 0.
    const ReadCase cases[] = {
        {"", 0},          {"   ", 0},       {"  12", 12},    {"+5", 5},        {"-5", -5},
        {"+-5", 0},       {"-+5", 0},       {"- 5", 0},      {".5", 0.5},      {"-.5", -0.5},
        {".", 0},         {"-.", 0},        {"5.", 5},       {"5.5.5", 5.5},   {"00012.50", 12.5},
        {"12abc", 12},    {"1e5", 1},       {"1E5", 1},      {"inf", 0},       {"-inf", 0},
        {"nan", 0},       {"\t5", 0},       {"0x1A", 0},     {"1,5", 1},       {"32767.5", 32767.5},
        {"0.1", 0.1},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << "\"" << c.text << "\"";
}

TEST(ReadNumber, ReadsNegativeZeroAndTheEndsOfTheRange) {
    // -0.0 == 0.0 holds, so EXPECT_EQ could not see the sign.
    EXPECT_TRUE(std::signbit(ReadNumber("-0")));
    // 400 nines exceed the largest double, about 1.8e308, and give infinity; 1e-401 below is under
    // the smallest subnormal and gives 0.
    EXPECT_EQ(ReadNumber(std::string(400, '9')), HUGE_VAL);
    EXPECT_EQ(ReadNumber("-" + std::string(400, '9')), -HUGE_VAL);
    EXPECT_EQ(ReadNumber("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(ReadNumber("0." + std::string(309, '0') + "1"), 1e-310);   // a subnormal still reads
}

TEST(TrimTrailingBlanks, RemovesOnlyTrailingCodeThirtyTwo) {
    EXPECT_EQ(TrimTrailingBlanks(""), "");
    EXPECT_EQ(TrimTrailingBlanks("    "), "");
    EXPECT_EQ(TrimTrailingBlanks("  a b  "), "  a b");
    // The tab is not code 32, so it stays and ends the trimming.
    EXPECT_EQ(TrimTrailingBlanks("a\t "), "a\t");
    EXPECT_EQ(TrimTrailingBlanks("a" + std::string(300, ' ')), "a");
}

}  // namespace
