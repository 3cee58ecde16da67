// The real window under Xvfb: its scale and palette, letterbox, pointer, mouse mapping and keys.
#include <gtest/gtest.h>

#include <sstream>

#include "front/window/tests/x_session.h"
#include "support/gif_reading.h"
#include "support/support.h"

namespace {

using testing_support::TempDir;
using namespace xsession;

constexpr int kBlue = 1, kLightGrey = 7, kLightBlue = 9, kBlack = 0, kWhite = 15;

bool InPointer(int x, int y, int px, int py) { return x >= px && x < px + 11 && y >= py && y < py + 19; }

// Every screen pixel, away from the pointer, shows as a scale x scale block of its palette colour.
int CountMismatches(const Grab& g, const testing_support::Picture& ref, int scale, int left, int top) {
    int bad = 0;
    for (int y = 0; y < pc::kScreenHeight; y++)
        for (int x = 0; x < pc::kScreenWidth; x++) {
            if (InPointer(x, y, 320, 240)) continue;
            for (int j = 0; j < scale; j++)
                for (int i = 0; i < scale; i++)
                    if (!g.IsColour(left + x * scale + i, top + y * scale + j, ref.At(x, y))) bad++;
        }
    return bad;
}

// The window draws into its own surface under Xvfb; SDL_RENDER_DRIVER=software has it draw
// with a renderer instead, as it does on a GPU.
struct Drawing {
    int scale;
    std::vector<std::string> env;
};
void PrintTo(const Drawing& d, std::ostream* os) { *os << "scale " << d.scale << (d.env.empty() ? "" : " renderer"); }
const Drawing kDrawings[] = {{1, {}}, {2, {}}, {2, {"SDL_RENDER_DRIVER=software"}}};

class HostWindowScale : public ::testing::TestWithParam<Drawing> {};

TEST_P(HostWindowScale, ShowsTheScreenInItsPaletteAtTheChosenScale) {
    REQUIRE_X_TOOLS();
    const int s = GetParam().scale;
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", std::to_string(s)}, "", true, GetParam().env)) << ReadText(run.dir.File("stderr.txt"));
    run.Do("mousemove --window " + run.id + " " + std::to_string(320 * s) + " " + std::to_string(240 * s));
    Size size = WindowSize(run.x.display(), run.id);
    EXPECT_EQ(size.width, 640 * s);
    EXPECT_EQ(size.height, 480 * s);

    // What the headless runner shows after the same start-up, pixel for pixel.
    auto r = testing_support::RunExe({"--headless", "--until", "3000", "--screenshot", "ref.png"}, run.dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    testing_support::Picture ref = testing_support::ReadPng(run.dir.File("ref.png"));
    ASSERT_EQ(ref.width, 640);
    Grab g;
    bool same = run.WaitFor([&](const Grab& p) { return CountMismatches(p, ref, s, 0, 0) == 0; }, &g);
    EXPECT_TRUE(same) << CountMismatches(g, ref, s, 0, 0) << " pixels differ from the headless screen";

    EXPECT_TRUE(g.Is(600 * s, 400 * s, {0, 0, 170})) << "the desktop";
    EXPECT_TRUE(g.Is(200 * s, 12 * s, {85, 85, 255})) << "the Information window's title bar";
    EXPECT_TRUE(g.Is(200 * s + s - 1, 12 * s + s - 1, {85, 85, 255}));
    // The pointer, its tip at the mouse's start position (320, 240): outline, then white inside.
    EXPECT_TRUE(g.IsColour(320 * s, 240 * s, kBlack));
    EXPECT_TRUE(g.IsColour(321 * s, 242 * s, kWhite));
    EXPECT_TRUE(g.IsColour(321 * s + s - 1, 249 * s + s - 1, kWhite));
    EXPECT_TRUE(g.IsColour(330 * s, 240 * s, kBlue)) << "beside the arrow the desktop shows";
    EXPECT_EQ(run.Close(), 0);
}


TEST(HostWindow, LetterboxesWhenResizedAndMapsTheMouseThroughIt) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt", "--screenshot", "end.png"}));
    run.Do("windowsize " + run.id + " 1000 700");
    // Scale 1 in a 1000 x 700 window: the picture at (180, 110) with black borders around it.
    EXPECT_TRUE(run.WaitFor([](const Grab& g) {
        return g.width == 1000 && g.IsColour(179, 500, kBlack) && g.IsColour(180, 500, kBlue) &&
               g.IsColour(819, 500, kBlue) && g.IsColour(820, 500, kBlack) && g.IsColour(500, 109, kBlack) &&
               g.IsColour(500, 589, kBlue) && g.IsColour(500, 590, kBlack) && g.IsColour(5, 5, kBlack);
    }));
    EXPECT_TRUE(run.MoveTo(280, 160, 100, 50));
    EXPECT_TRUE(run.MoveTo(5, 5, -175, -105)) << "in the border, not clamped";
    run.Do("windowsize " + run.id + " 1400 1000");
    // Scale 2 in 1400 x 1000: the picture at (60, 20).
    EXPECT_TRUE(run.WaitFor([](const Grab& g) {
        return g.width == 1400 && g.IsColour(59, 800, kBlack) && g.IsColour(60, 800, kBlue) &&
               g.IsColour(1339, 800, kBlue) && g.IsColour(1340, 800, kBlack) && g.IsColour(700, 19, kBlack) &&
               g.IsColour(700, 979, kBlue) && g.IsColour(700, 980, kBlack);
    }));
    EXPECT_TRUE(run.MoveTo(661, 421, 300, 200));
    EXPECT_TRUE(run.WaitFor([](const Grab& g) {
        return g.IsColour(660, 420, kBlack) && g.IsColour(663, 425, kWhite) && g.IsColour(664, 419, kBlue);
    })) << "the pointer drawn at (300, 200), twice its size";
    EXPECT_EQ(run.Close(), 0);

    std::string rec = ReadText(run.dir.File("rec.txt"));
    EXPECT_EQ(rec.rfind("clock ", 0), 0u) << rec;
    EXPECT_NE(rec.find(" quit\n"), std::string::npos) << rec;
    // The pointer is drawn over the picture, never into the machine's screen.
    testing_support::Picture end = testing_support::ReadPng(run.dir.File("end.png"));
    ASSERT_EQ(end.width, 640);
    EXPECT_EQ(end.At(300, 200), kBlue);
    EXPECT_EQ(end.At(301, 203), kBlue);
}

TEST(HostWindow, AHeldButtonReportsPastTheEdgeAndFocusLossLetsGo) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}));
    ASSERT_TRUE(run.WaitForDesktop());
    run.Do("mousemove --window " + run.id + " 600 300 mousedown 1");
    EXPECT_TRUE(run.Recorded(" mouse 600 300 1\n"));
    // The window lies at (0, 0): this is 260 pixels right of its edge, and still reported.
    run.Do("mousemove 900 350");
    EXPECT_TRUE(run.Recorded(" mouse 900 350 1\n"));
    // The keyboard focus goes elsewhere while the button is still down: it counts as let go.
    std::istringstream root(xsession::Run(run.x.display(), "xdotool search --maxdepth 0 ''"));
    std::string rootId;
    root >> rootId;
    ASSERT_FALSE(rootId.empty());
    run.Do("windowfocus " + rootId);
    EXPECT_TRUE(run.Recorded(" mouse 900 350 0\n"));
    run.Do("mouseup 1");
    EXPECT_EQ(run.Close(), 0);
}

TEST(HostWindow, RightClickOpensTheMenu) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}));
    ASSERT_TRUE(run.WaitForDesktop());
    run.Do("mousemove --window " + run.id + " 200 200 mousedown 3 sleep 0.2 mouseup 3");
    // The menu's square spans (200, 200) to (300, 300); its empty fourth row is plain light grey.
    Grab g;
    EXPECT_TRUE(run.WaitFor(
        [](const Grab& p) {
            return p.IsColour(250, 270, kLightGrey) && p.IsColour(290, 265, kLightGrey) && p.IsColour(199, 270, kBlue);
        },
        &g));
    EXPECT_EQ(run.Close(), 0);
}

// After the first picture only the rectangle that changes is drawn again: the menu opened
// at the scale must show exactly as the machine's screen does.
TEST_P(HostWindowScale, AChangedPartShowsAtScaleAsTheMachinesScreen) {
    REQUIRE_X_TOOLS();
    const int s = GetParam().scale;
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", std::to_string(s), "--screenshot", "end.png"}, "", true, GetParam().env));
    auto at = [&](int x, int y) { return std::to_string(x * s) + " " + std::to_string(y * s); };
    ASSERT_TRUE(run.WaitFor([&](const Grab& p) { return p.IsColour(200 * s, 12 * s, kLightBlue); })) << "the desktop";
    run.Do("mousemove --window " + run.id + " " + at(200, 200) + " mousedown 3 sleep 0.2 mouseup 3");
    EXPECT_TRUE(run.WaitFor([&](const Grab& p) { return p.IsColour(250 * s, 270 * s, kLightGrey); })) << "the menu opened";
    run.Do("mousemove --window " + run.id + " " + at(320, 240));   // where the comparison leaves the pointer out
    Grab g;
    EXPECT_TRUE(run.WaitFor(
        [&](const Grab& p) { return p.IsColour(320 * s, 240 * s, kBlack) && p.IsColour(250 * s, 270 * s, kLightGrey); },
        &g));
    EXPECT_EQ(run.Close(), 0);
    testing_support::Picture end = testing_support::ReadPng(run.dir.File("end.png"));
    ASSERT_EQ(end.width, 640);
    EXPECT_EQ(end.At(250, 270), kLightGrey);
    EXPECT_EQ(CountMismatches(g, end, s, 0, 0), 0) << "pixels differ from the machine's screen";
}

INSTANTIATE_TEST_SUITE_P(Drawings, HostWindowScale, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<Drawing>& i) {
                             return "Scale" + std::to_string(i.param.scale) + (i.param.env.empty() ? "" : "Renderer");
                         });

TEST(HostWindow, KeyBShowsTheTaskbar) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_TRUE(run.Picture().IsColour(450, 470, kBlue));
    run.Do("mousemove --window " + run.id + " 400 300 key b");
    EXPECT_TRUE(run.WaitFor([](const Grab& g) {
        return g.IsColour(450, 458, kLightGrey) && g.IsColour(450, 459, kWhite) && g.IsColour(450, 465, kLightGrey) &&
               g.IsColour(450, 479, kLightGrey) && g.IsColour(450, 457, kBlue);
    })) << "a light grey strip along the bottom rows";
    EXPECT_EQ(run.Close(), 0);
}

TEST(HostWindow, HostKeysAreNotPassedOn) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}));
    ASSERT_TRUE(run.WaitForDesktop());
    run.Do("key ctrl+F5");
    EXPECT_TRUE(WaitUntil([&] { return testing_support::ReadPng(run.dir.File("tivora-000.png")).width == 640; }));
    run.Do("key ctrl+F5");
    EXPECT_TRUE(WaitUntil([&] { return testing_support::ReadPng(run.dir.File("tivora-001.png")).width == 640; }));
    testing_support::Picture shot = testing_support::ReadPng(run.dir.File("tivora-000.png"));
    EXPECT_TRUE(shot.paletteIsMachine);
    if (shot.width == 640) {
        EXPECT_EQ(shot.At(600, 400), kBlue);
    }
    // Ctrl+F7 records the screen as a GIF in the current folder, a second press stops it.
    run.Do("key ctrl+F7 sleep 0.2 mousemove --window " + run.id + " 300 200 sleep 0.2 key ctrl+F7");
    EXPECT_TRUE(WaitUntil([&] { return ReadText(run.dir.File("stderr.txt")).find("recording saved") != std::string::npos; }));
    testing_support::GifSummary gif = testing_support::ReadGif(run.dir.File("tivora-000.gif"));
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.last.size(), 640u * 480u);
    EXPECT_EQ(gif.last[400 * 640 + 600], kBlue);
    // F1 lists the keys; Alt+Enter switches full screen on and off (which needs a window
    // manager to show).
    run.Do("key F1");
    EXPECT_TRUE(WaitUntil([&] { return ReadText(run.dir.File("stderr.txt")).find("  Ctrl+F7 ") != std::string::npos; }));
    run.Do("key alt+Return");
    run.Do("key alt+Return");
    run.Do("key x");
    EXPECT_TRUE(run.Recorded(" key x\n")) << "typed keys reach the shell";
    EXPECT_EQ(run.Close(), 0);
    std::string rec = ReadText(run.dir.File("rec.txt"));
    // The host keys never reach the shell: x is the only key it was given.
    size_t keys = 0;
    for (size_t at = rec.find(" key "); at != std::string::npos; at = rec.find(" key ", at + 1)) keys++;
    EXPECT_EQ(keys, 1u) << rec;
}

}  // namespace
