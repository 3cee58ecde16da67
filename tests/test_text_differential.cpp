// Pixel text against the literal scratch-and-capture drawing: same pixels, errors, trap passes and front-end turns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "screen/screen.h"
#include "base/state.h"
#include "support/literal_text.h"
#include "support/support.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

using testing_support::DescribeDifference;
using testing_support::DrawTextLiterally;
using testing_support::ObserveTextCall;
using testing_support::PlaceLine;
using testing_support::PlaceWindow;
using testing_support::ResetForUnitTest;
using testing_support::TextCallOutcome;

namespace {

using Screen = uint8_t[pc::kScreenHeight][pc::kScreenWidth];

// A starting screen and shell: a random picture, or a desktop of windows, perhaps with the
// taskbar and with commands waiting that the error trap's pass will run (and that draw
// text of their own, changing the text colour under the call).
enum class Kind { Noise, Desktop, DesktopBusyQueue };
struct Scene {
    Kind kind;
    uint32_t seed;
};

std::string RandomText(std::mt19937& rng, int length) {
    std::string t;
    for (int i = 0; i < length; i++) {
        switch (rng() % 8) {
        case 0: t += static_cast<char>(rng() % 32); break;           // control codes
        case 1: t += static_cast<char>(127 + rng() % 129); break;    // 127 to 255
        default: t += static_cast<char>(32 + rng() % 95); break;     // printable
        }
    }
    return t;
}

void BuildScene(const Scene& s) {
    ResetForUnitTest();
    std::mt19937 rng(s.seed);
    pc::Machine& m = pc::M();
    m.textColour = static_cast<int>(rng() % 16);
    if (s.kind == Kind::Noise) {
        // Made once per seed: the pictures are reused by every call on that scene.
        static std::vector<std::vector<uint8_t>> noise;
        if (noise.size() <= s.seed) noise.resize(s.seed + 1);
        std::vector<uint8_t>& picture = noise[s.seed];
        if (picture.empty()) {
            picture.resize(sizeof(Screen));
            for (size_t i = 0; i < picture.size(); i += 8) {
                uint64_t r = static_cast<uint64_t>(rng()) << 32 | rng();
                for (int k = 0; k < 8; k++) picture[i + k] = static_cast<uint8_t>(r >> (4 * k) & 15);
            }
        }
        std::memcpy(m.pixels, picture.data(), sizeof(Screen));
        return;
    }
    int windows = 1 + static_cast<int>(rng() % 10);
    for (int i = 1; i <= windows; i++) {
        int left = static_cast<int>(rng() % 700) - 60, top = static_cast<int>(rng() % 520) - 40;
        int title = static_cast<int>(rng() % 24);
        PlaceWindow(i, left, top, 120 + static_cast<int>(rng() % 400), 60 + static_cast<int>(rng() % 300), i,
                    RandomText(rng, title).c_str());
    }
    for (int k = 1; k <= 3 * windows; k++)
        PlaceLine(k, 1 + static_cast<int>(rng() % windows), 23 + 16 * static_cast<int>(rng() % 8),
                  RandomText(rng, static_cast<int>(rng() % 40)).c_str(), static_cast<int>(rng() % 16));
    if (rng() % 2) desk.taskbarState = 2;
    RedrawDesktop();
    if (s.kind == Kind::DesktopBusyQueue) {
        const char* commands[] = {"SAY A message from the trap's pass", "SHOWBAR", "MSGBOX", "CREATEWINDOW Late"};
        EnqueueCommand("NOW", commands[rng() % 4]);
        if (rng() % 2) EnqueueCommand("NOW", "SAYIN 1 another line");
        m.hwMouseY = rng() % 2 ? 479 : 100;   // at the bottom edge the taskbar slides in
    }
}

// Positions: anywhere on the screen, at each edge of where the text fits and one past it,
// far off, at and beyond the 16-bit limits, halves that round either way, not a number.
double PickX(std::mt19937& rng, int n) {
    const double limit = 639 - 8 * n;   // the block is 8n + 1 pixels wide
    const double picks[] = {0, -1, limit, limit + 1, limit + 0.5, limit - 0.5, -0.5, -0.6, 0.5, 100.5, 101.5,
                            1000, -2000, 32767, 32767.5, 32768, -32768, -32768.5, -32769, 1e300,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    if (rng() % 2) return std::floor(static_cast<double>(rng() % 720)) - 40 + (rng() % 4 == 0 ? 0.5 : 0);
    return picks[rng() % (sizeof picks / sizeof picks[0])];
}

double PickY(std::mt19937& rng) {
    const double picks[] = {0, -1, 464, 465, 464.5, 463.5, -0.5, 0.5, 16, 15, 470, -15, 1000, 32767, 32767.5,
                            -32768, -32768.5, -32769, std::numeric_limits<double>::quiet_NaN()};
    if (rng() % 2) return static_cast<double>(rng() % 520) - 20;
    return picks[rng() % (sizeof picks / sizeof picks[0])];
}

double PickColour(std::mt19937& rng) {
    const double odd[] = {16, -1, 15.5, 14.5, -0.5, 0.49, 255, 1e9, -32769, std::numeric_limits<double>::quiet_NaN()};
    if (rng() % 4) return static_cast<double>(rng() % 16);
    return odd[rng() % (sizeof odd / sizeof odd[0])];
}

int PickLength(std::mt19937& rng) {
    switch (rng() % 6) {
    case 0: return 61 + static_cast<int>(rng() % 10);   // at and past the longest
    case 1: return static_cast<int>(rng() % 3);
    default: return static_cast<int>(rng() % 71);
    }
}

std::string Describe(const Scene& s, double x, double y, double colour, const std::string& text) {
    std::string t;
    for (unsigned char c : text) t += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\" + std::to_string(c);
    return "scene " + std::to_string(static_cast<int>(s.kind)) + "/" + std::to_string(s.seed) + ", DrawText(" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(colour) + ", \"" + t + "\")";
}

struct Tally {
    int drawn = 0, failed = 0, colourChangedByPass = 0;
};

void Compare(const Scene& scene, std::mt19937& rng, int calls, Tally& tally) {
    for (int c = 0; c < calls; c++) {
        std::string text = RandomText(rng, PickLength(rng));
        double x = PickX(rng, static_cast<int>(text.size())), y = PickY(rng), colour = PickColour(rng);
        std::string what = Describe(scene, x, y, colour, text);
        BuildScene(scene);
        TextCallOutcome literal = ObserveTextCall(DrawTextLiterally, x, y, colour, text);
        BuildScene(scene);
        TextCallOutcome fast = ObserveTextCall(DrawText, x, y, colour, text);
        ASSERT_EQ(DescribeDifference(fast, literal), "") << what;
        (literal.errors == 0 ? tally.drawn : tally.failed)++;
        int16_t asked;
        bool valid = FitsInt16(colour, asked) && asked >= 0 && asked < 16;
        if (!valid && literal.textColour != literal.startColour) tally.colourChangedByPass++;
    }
}

TEST(TextDifferential, RandomBackgroundsMatchTheLiteralDrawing) {
    std::mt19937 rng(18);
    Tally tally;
    for (uint32_t seed = 1; seed <= 12; seed++) {
        Compare({Kind::Noise, seed}, rng, 60, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.drawn, 100) << "most random calls should draw";
    EXPECT_GT(tally.failed, 100) << "and many should fail";
}

// The narrower vector paths, which processors without AVX-512 (or AVX2) take.
TEST(TextDifferential, NarrowerVectorsMatchTheLiteralDrawing) {
    std::mt19937 rng(1801);
    Tally tally;
    for (int widest = 0; widest < pc::kWidestVectors; widest++) {
        pc::LimitVectorUnits(widest);
        for (uint32_t seed = 1; seed <= 4; seed++) Compare({Kind::Noise, seed}, rng, 40, tally);
        pc::LimitVectorUnits(pc::kWidestVectors);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.drawn, 50);
}

TEST(TextDifferential, DesktopsMatchTheLiteralDrawing) {
    std::mt19937 rng(1818);
    Tally tally;
    for (uint32_t seed = 1; seed <= 16; seed++) {
        Compare({Kind::Desktop, seed}, rng, 40, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.drawn, 100);
}

// The error trap's pass runs queued commands that open windows and draw text of their own:
// a failed colour leaves the call drawing in whatever colour the pass set last.
TEST(TextDifferential, TrapPassesThatDrawMatchTheLiteralDrawing) {
    std::mt19937 rng(181818);
    Tally tally;
    for (uint32_t seed = 1; seed <= 10; seed++) {
        Compare({Kind::DesktopBusyQueue, seed}, rng, 12, tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.failed, 20);
    EXPECT_GT(tally.colourChangedByPass, 0) << "no failed colour met a pass that set another";
}

}  // namespace
