// A window run's recording, replayed by the headless runner, ends in the very same state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <thread>

#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;

constexpr const char* kReplayUntilMs = "100000000";

const char* const kScript =
    "CREATEWINDOW Notes\r\n"
    "SAYIN 2 Written from the start script\r\n"
    "\"SAY Hello, world\"\r\n";

// Replays the recording headless and compares its final dump and screen with the window's.
void ExpectReplayMatches(WindowRun& run) {
    auto r = testing_support::RunExe({"--headless", "--events", "rec.txt", "--until", kReplayUntilMs, "--dump",
                                      "replay.json", "--screenshot", "replay.png"},
                                     run.dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string window = ReadText(run.dir.File("window.json")), replay = ReadText(run.dir.File("replay.json"));
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window, replay) << "recording:\n" << ReadText(run.dir.File("rec.txt"));
    EXPECT_EQ(ReadText(run.dir.File("window.png")), ReadText(run.dir.File("replay.png")));
}

// The start script has run once its message box is on top: the box spans (252, 100) to
// (368, 150), and its title bar shows light blue below the title's text.
bool WaitForScript(WindowRun& run) {
    if (!run.WaitForDesktop()) return false;
    return run.WaitFor([](const Grab& g) { return g.IsColour(256, 120, 9) && g.IsColour(364, 120, 9); });
}

void Press(WindowRun& run, int x, int y, int button, const char* holdSeconds) {
    run.Do("mousemove --window " + run.id + " " + std::to_string(x) + " " + std::to_string(y) + " mousedown " +
           std::to_string(button) + " sleep " + holdSeconds + " mouseup " + std::to_string(button));
}

// A recorded run of the script, with a dump and a screenshot at its end, and the menu opened.
void StartRecordingWithTheMenuOpen(WindowRun& run) {
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt", "--dump", "window.json", "--screenshot", "window.png"},
                          kScript));
    ASSERT_TRUE(WaitForScript(run));
    Press(run, 200, 250, 3, "0.2");
    EXPECT_TRUE(run.Recorded(" mouse 200 250 0\n"));
}

TEST(HostWindowRecord, ReplayEndsInTheStateTheWindowShowed) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(StartRecordingWithTheMenuOpen(run));
    Press(run, 230, 280, 1, "0.1");                     // its "Refresh"
    EXPECT_TRUE(run.Recorded(" mouse 230 280 0\n"));
    // A title bar held and dragged, then let go.
    run.Do("mousemove --window " + run.id + " 100 10 mousedown 1 sleep 0.4 mousemove --window " + run.id +
           " 140 40 sleep 0.1 mousemove --window " + run.id + " 180 70 sleep 0.2 mouseup 1");
    EXPECT_TRUE(run.Recorded(" mouse 180 70 0\n"));
    auto taskbarShown = [](const Grab& g) { return g.IsColour(450, 458, 7) && g.IsColour(450, 459, 15); };
    auto taskbarHidden = [](const Grab& g) { return g.IsColour(450, 470, 1); };
    EXPECT_TRUE(run.MoveTo(500, 479, 500, 479));         // the taskbar slides in at the bottom edge
    EXPECT_TRUE(run.WaitFor(taskbarShown));
    EXPECT_TRUE(run.MoveTo(500, 200, 500, 200));         // and out again
    EXPECT_TRUE(run.WaitFor(taskbarHidden));
    run.Do("mousemove --window " + run.id + " 400 300 type hb");
    EXPECT_TRUE(run.Recorded(" key b\n"));
    EXPECT_TRUE(run.WaitFor(taskbarShown));
    ::kill(run.shell.pid, SIGTERM);
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    // The input did reach the shell: the key "b" pinned the taskbar, the drag moved the window.
    auto state = nlohmann::json::parse(ReadText(run.dir.File("window.json")), nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["state"]["taskbarState"], 2);
    EXPECT_NE(state["windows"][0]["left"], 1) << state["windows"][0];
    ExpectReplayMatches(run);
}

TEST(HostWindowRecord, ReplayOfARunThatShutsDownEndsTheSameWay) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(StartRecordingWithTheMenuOpen(run));
    Press(run, 230, 340, 1, "0.1");                     // its "ShutDown": two seconds later the end
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt")) << ReadText(run.dir.File("rec.txt"));
    EXPECT_NE(ReadText(run.dir.File("window.json")).find("\"ended\":true"), std::string::npos);
    ExpectReplayMatches(run);
}

// Seconds in which nothing happens, so that the window sleeps through them and replays
// them on waking: one with a note in the title, whose change must not keep the window
// from the input that follows; the last ends at the timed shutdown, which it wakes for.
TEST(HostWindowRecord, ARunWithIdleStretchesReplaysToTheWindowsVeryGif) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt", "--gif", "window.gif", "--gif-pointer", "--dump",
                           "window.json", "--screenshot", "window.png"},
                          kScript));
    ASSERT_TRUE(WaitForScript(run));
    auto idle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    idle();
    run.Do("windowfocus --sync " + run.id + " key ctrl+F5");   // "saved tivora-000.png" in the title
    idle();
    EXPECT_TRUE(run.MoveTo(300, 300, 300, 300));
    std::string rec = run.RecordingSoFar();
    size_t move = rec.rfind('\n', rec.find(" mouse 300 300 0\n"));
    auto seenMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LE(std::atoll(rec.c_str() + move + 1), seenMs.count()) << rec;
    idle();
    Press(run, 200, 250, 3, "0.2");                     // the menu
    EXPECT_TRUE(run.Recorded(" mouse 200 250 0\n"));
    idle();
    Press(run, 230, 340, 1, "0.1");                     // its "ShutDown": asleep until two seconds later
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    // Paced, the machine may fall behind the wall clock but never run ahead of it.
    auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LE(testing_support::DumpTime(run.dir.File("window.json")), wallMs.count());
    auto r = testing_support::RunExe({"--headless", "--events", "rec.txt", "--gif", "replay.gif", "--gif-pointer",
                                      "--dump", "replay.json", "--screenshot", "replay.png"},
                                     run.dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string gif = ReadText(run.dir.File("window.gif"));
    ASSERT_FALSE(gif.empty());
    EXPECT_TRUE(gif == ReadText(run.dir.File("replay.gif"))) << "recording:\n" << ReadText(run.dir.File("rec.txt"));
    EXPECT_EQ(ReadText(run.dir.File("window.json")), ReadText(run.dir.File("replay.json")));
    EXPECT_EQ(ReadText(run.dir.File("window.png")), ReadText(run.dir.File("replay.png")));
}

}  // namespace
