// The video primitives draw the same pixels whichever vector units they are allowed to use.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/video.h"
#include "screen/screen.h"
#include "support/support.h"

namespace {

// One fixed series of fills, boxes, lines, circles and texts of every width, partly off the
// screen too, over a random picture; returns the screen it leaves.
std::vector<uint8_t> DrawSeries(int widest) {
    testing_support::ResetForUnitTest();
    pc::LimitVectorUnits(widest);
    std::mt19937 rng(2024);
    for (auto& row : pc::M().pixels)
        for (auto& p : row) p = static_cast<uint8_t>(rng() & 15);
    auto coordinate = [&](int size) { return static_cast<double>(static_cast<int>(rng() % (size + 200)) - 100); };
    for (int i = 0; i < 600; i++) {
        double x1 = coordinate(640), y1 = coordinate(480), colour = rng() % 16;
        double x2 = rng() % 3 ? x1 + static_cast<int>(rng() % 130) - 2 : coordinate(640);   // many narrow
        double y2 = coordinate(480);
        switch (rng() % 5) {
        case 0: FillBox(x1, y1, x2, y2, colour); break;
        case 1: DrawBox(x1, y1, x2, y2, colour); break;
        case 2: DrawLine(x1, y1, rng() % 2 ? x1 : x2, y2, colour); break;
        case 3: DrawCircle(x1, y1, rng() % 60, colour); break;
        default: {
            std::string text;
            for (int n = static_cast<int>(rng() % 62); n > 0; n--) text += static_cast<char>(rng() % 256);
            DrawText(rng() % 640, rng() % 470, colour, text);
        }
        }
    }
    pc::LimitVectorUnits(pc::kWidestVectors);
    const uint8_t* first = &pc::M().pixels[0][0];
    return std::vector<uint8_t>(first, first + sizeof pc::M().pixels);
}

TEST(VectorWidths, EveryWidthDrawsTheSamePixels) {
    std::vector<uint8_t> baseline = DrawSeries(0);
    for (int widest = 1; widest <= pc::kWidestVectors; widest++)
        EXPECT_TRUE(DrawSeries(widest) == baseline) << "vector width " << widest << " differs from the baseline";
}

}  // namespace
