// The window's input path: a press read where it was made, a click storm bounded and said once.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "front/window/tests/x_session.h"
#include "support/support.h"

namespace {

using namespace xsession;

constexpr int kLightBlue = 9;

std::string ExampleScript() { return ReadText(std::string(TIVORA_SOURCE_DIR) + "/examples/start.app"); }

// The example's "Welcome, drag me around!" box is up, at (204, 100) to (416, 150), its
// title bar light blue past its text.
bool WaitForWelcome(WindowRun& run) {
    if (!run.WaitForDesktop()) return false;
    return run.WaitFor([](const Grab& g) { return g.IsColour(300, 108, kLightBlue) && g.IsColour(360, 108, kLightBlue); });
}

TEST(HostWindowInput, APressWithItsFirstMoveAtOnceDragsTheMessageBox) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}, ExampleScript()));
    ASSERT_TRUE(WaitForWelcome(run));
    // Pressed on the title bar and moved down into the box's body in the same breath, as
    // a quick hand does: the press must be read on the title bar, where it was made. The
    // shell takes hold of the box after a quarter second of holding, then it follows.
    run.Do("mousemove --window " + run.id + " 300 108 mousedown 1 mousemove --window " + run.id +
           " 300 125 sleep 0.5 mousemove --window " + run.id + " 300 325 sleep 0.3 mouseup 1");
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return g.IsColour(300, 308, kLightBlue) && !g.IsColour(300, 108, kLightBlue); }))
        << "the box did not move:\n" << run.RecordingSoFar();
    EXPECT_EQ(run.Close(), 0);
}

// The machine times of the recording's mouse lines whose buttons differ from the line before.
std::vector<int64_t> ButtonChangeTimes(const std::string& recording, int& lastButtons) {
    std::vector<int64_t> times;
    std::istringstream in(recording);
    lastButtons = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int64_t ms;
        std::string kind;
        int x, y, buttons;
        if (!(words >> ms >> kind) || kind != "mouse" || !(words >> x >> y >> buttons)) continue;
        if (buttons != lastButtons) times.push_back(ms);
        lastButtons = buttons;
    }
    return times;
}

TEST(HostWindowInput, AClickStormLagsTheShellAtMostAboutASecondAndIsSaidOnce) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}, ExampleScript()));
    ASSERT_TRUE(WaitForWelcome(run));
    run.Do("mousemove --window " + run.id + " 500 400");
    ASSERT_TRUE(run.Recorded(" mouse 500 400 0\n"));
    // 6,000 changes of the button as fast as the X server takes them.
    auto start = std::chrono::steady_clock::now();
    run.Do("click --repeat 3000 --delay 0 1");
    auto stormMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // A move after the storm reaches the machine once the clicks before it have.
    run.Do("mousemove --window " + run.id + " 510 410");
    EXPECT_TRUE(run.Recorded(" mouse 510 410 0\n"));
    EXPECT_EQ(run.Close(), 0);

    int lastButtons = -1;
    std::vector<int64_t> changes = ButtonChangeTimes(ReadText(run.dir.File("rec.txt")), lastButtons);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(lastButtons, 0) << "no button left held";
    EXPECT_EQ(changes.size() % 2, 0u) << "whole clicks only";
    // The storm came over stormMs of wall time, which the machine's clock keeps pace with;
    // what it brings is applied at most about a second after it ended.
    EXPECT_LE(changes.back() - changes.front(), stormMs + 1500) << changes.size() << " changes";
    std::string err = ReadText(run.dir.File("stderr.txt"));
    EXPECT_EQ(err, "tivora: input came faster than the shell could take it; some clicks or keys were dropped\n");
}

}  // namespace
