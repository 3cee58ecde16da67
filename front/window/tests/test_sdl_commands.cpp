// Command lines from outside the window (--commands), and recordings that replay whatever was typed, to the end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;

// The message box of "SAY Hello, world" on top, (252, 100) to (368, 150): its title bar shows
// light blue below the title's text.
bool HelloBoxShown(const Grab& g) { return g.IsColour(256, 120, 9) && g.IsColour(364, 120, 9); }
// The menu opened at (200, 250) with the right button: grey in its empty row.
bool MenuShown(const Grab& g) { return g.IsColour(295, 320, 7) && g.IsColour(205, 320, 7); }

// The start script's window is open: it reaches further down than the Information window.
bool NotesShown(const Grab& g) { return g.IsColour(100, 180, 15); }

void Press(WindowRun& run, int x, int y, int button, const char* holdSeconds) {
    run.Do("mousemove --window " + run.id + " " + std::to_string(x) + " " + std::to_string(y) + " mousedown " +
           std::to_string(button) + " sleep " + holdSeconds + " mouseup " + std::to_string(button));
}

void WriteToFifo(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
}

// A replay without --until: the recording's own end line must bring it to the window's end.
void ExpectReplayMatches(WindowRun& run) {
    auto r = testing_support::RunExe(
        {"--headless", "--events", "rec.txt", "--dump", "replay.json", "--screenshot", "replay.png"}, run.dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string window = ReadText(run.dir.File("window.json")), replay = ReadText(run.dir.File("replay.json"));
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window, replay) << "recording:\n" << ReadText(run.dir.File("rec.txt"));
    EXPECT_EQ(ReadText(run.dir.File("window.png")), ReadText(run.dir.File("replay.png")));
}

const std::vector<std::string> kRecordArgs = {"--scale", "1", "--record", "rec.txt", "--dump", "window.json",
                                              "--screenshot", "window.png"};

// Lines written to a FIFO after the start reach the shell while it goes on answering the
// mouse; a writer that closes leaves the FIFO open for the next; the run replays exactly.
TEST(HostWindowCommands, AFifoWrittenAfterTheStartOpensTheBoxAndReplays) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_EQ(::mkfifo(run.dir.File("ctl").c_str(), 0600), 0);
    std::vector<std::string> args = kRecordArgs;
    args.insert(args.end(), {"--commands", "ctl"});
    ASSERT_TRUE(run.Start(args, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    WriteToFifo(run.dir.File("ctl"), "SAY Hello, world\n");
    EXPECT_TRUE(run.Recorded(" command SAY Hello, world\n"));
    EXPECT_TRUE(run.WaitFor(HelloBoxShown));
    Press(run, 200, 250, 3, "0.2");
    EXPECT_TRUE(run.WaitFor(MenuShown)) << "the mouse is still answered";
    WriteToFifo(run.dir.File("ctl"), "CREATEWINDOW From the second writer # with its hash\n");
    EXPECT_TRUE(run.Recorded(" command CREATEWINDOW From the second writer # with its hash\n"));
    ::kill(run.shell.pid, SIGTERM);
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    auto state = nlohmann::json::parse(ReadText(run.dir.File("window.json")));
    std::vector<std::string> titles;
    for (const auto& w : state["windows"]) titles.push_back(w["title"]);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "From the second writer # with its hash"), titles.end());
    ExpectReplayMatches(run);
}

// Standard input at its end (here /dev/null) stops the reading, not the shell.
TEST(HostWindowCommands, StandardInputAtItsEndLeavesTheShellRunning) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--commands", "-"}, "\"SAY Hello, world\"\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_TRUE(run.WaitFor(HelloBoxShown));
    Press(run, 200, 250, 3, "0.2");
    EXPECT_TRUE(run.WaitFor(MenuShown));
    EXPECT_EQ(run.Close(), 0) << ReadText(run.dir.File("stderr.txt"));
}

// What is no file of command lines is refused by name before a window opens: a folder, and
// a device, whose endless bytes would keep the window from ever sleeping.
TEST(HostWindowCommands, AFolderOrADeviceIsRefusedByName) {
    REQUIRE_X_TOOLS();
    XServer x(kScreenSize);
    testing_support::TempDir dir;
    dir.Write("start.app", "");
    ::mkdir(dir.File("sub").c_str(), 0700);
    const std::pair<const char*, const char*> cases[] = {
        {"sub", "sub: is a folder, not a file of command lines"},
        {"/dev/zero", "/dev/zero: is not a regular file or a FIFO, so not a file of command lines"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        Shell s = StartShell(x.display(), dir.path(), {"--commands", name});
        EXPECT_EQ(WaitForExit(s), 2);
        EXPECT_NE(ReadText(dir.File("stderr.txt")).find(message), std::string::npos) << ReadText(dir.File("stderr.txt"));
    }
}

// A burst of command lines overfills the queue: the lines it dropped had no effect, so
// they are not recorded, and the recording still replays to the same end.
TEST(HostWindowRecord, CommandsTheFullQueueDroppedAreNotRecorded) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    constexpr int kBurst = 300;
    std::string burst;
    for (int i = 0; i < kBurst; i++) burst += "BEEP\n";
    run.dir.Write("burst.txt", burst);
    std::vector<std::string> args = kRecordArgs;
    args.insert(args.end(), {"--commands", "burst.txt"});
    ASSERT_TRUE(run.Start(args));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_TRUE(run.Recorded(" command BEEP\n"));
    ::kill(run.shell.pid, SIGTERM);
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    std::string rec = ReadText(run.dir.File("rec.txt"));
    int recorded = 0;
    for (size_t at = rec.find(" command BEEP\n"); at != std::string::npos; at = rec.find(" command BEEP\n", at + 1))
        recorded++;
    // Each recorded line either beeped or still waits in the queue.
    auto state = nlohmann::json::parse(ReadText(run.dir.File("window.json")));
    int waiting = 0;
    for (const auto& q : state["queue"]) waiting += q["command"] == "BEEP";
    EXPECT_EQ(recorded, state["beeps"].get<int>() + waiting);
    EXPECT_LT(recorded, kBurst);
    ExpectReplayMatches(run);
}

// Keys that were once unrecordable ("#", a blank), and a ShutDown: the replay, with no
// limit given, types the same and reaches the same end.
TEST(HostWindowRecord, TypedHashAndBlankThenShutDownReplayToTheEnd) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start(kRecordArgs, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    ASSERT_TRUE(run.WaitFor(NotesShown));
    run.Do("mousemove --window " + run.id + " 400 300 type 'a#b '");
    EXPECT_TRUE(run.Recorded(" key 0x20\n"));
    std::string rec = run.RecordingSoFar();   // still under its temporary name
    EXPECT_NE(rec.find(" key a\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find(" key 0x23\n"), std::string::npos) << rec;
    Press(run, 200, 250, 3, "0.2");                     // the menu
    EXPECT_TRUE(run.Recorded(" mouse 200 250 0\n"));
    EXPECT_TRUE(run.WaitFor(MenuShown));
    Press(run, 230, 340, 1, "0.1");                     // its "ShutDown"
    ASSERT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt")) << ReadText(run.dir.File("rec.txt"));
    EXPECT_NE(ReadText(run.dir.File("window.json")).find("\"ended\":true"), std::string::npos);
    ExpectReplayMatches(run);
}

}  // namespace
