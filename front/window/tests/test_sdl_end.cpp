// How a window run ends: SHUTDOWN, the host window closed or destroyed, signals, no display.
#include <gtest/gtest.h>

#include <csignal>

#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;

TEST(HostWindowEnd, DestroyingTheWindowEndsTheRunWithZero) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    // The recording and other relative paths land in the run's own folder, which is where run.dir
    // finds them afterwards.
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_EQ(run.Close(), 0) << ReadText(run.dir.File("stderr.txt"));
    std::string rec = ReadText(run.dir.File("rec.txt"));
    // rfind with position 0 can match only at the start, so this asks whether the recording begins
    // with its clock line.
    EXPECT_EQ(rec.rfind("clock ", 0), 0u) << rec;
    EXPECT_GE(rec.size(), 6u);
    EXPECT_EQ(rec.substr(rec.size() - 6), " quit\n") << "the recording ends where the run stopped:\n" << rec;
}

class HostWindowSignal : public ::testing::TestWithParam<int> {};

// Exit code 0 shows the signal was caught and the run ended in order; a process killed by SIGTERM
// or SIGINT has no exit code of its own.
TEST_P(HostWindowSignal, EndsTheRunWithZero) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}));
    // The signal must meet a running desktop, not a program still starting.
    ASSERT_TRUE(run.WaitForDesktop());
    ::kill(run.shell.pid, GetParam());
    EXPECT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    EXPECT_NE(ReadText(run.dir.File("rec.txt")).find(" quit\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, HostWindowSignal, ::testing::Values(SIGTERM, SIGINT));

TEST(HostWindowEnd, ShutdownClosesTheWindowAndExitsWithZero) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    // The script ends the program by itself, so the test waits only for the exit, neither for a
    // desktop nor for a close.
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt", "--dump", "end.json"}, "SHUTDOWN\r\n"));
    EXPECT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    // The ^ and $ make xdotool match the whole title, and empty output means it found no such
    // window.
    EXPECT_TRUE(xsession::Run(run.x.display(), std::string("xdotool search --name '^") + kTitle + "$'").empty())
        << "the window is gone";
    std::string dump = ReadText(run.dir.File("end.json"));
    EXPECT_NE(dump.find("\"ended\":true"), std::string::npos) << dump.substr(0, 200);
    EXPECT_NE(dump.find("\"screenMode\":\"text\""), std::string::npos) << dump.substr(0, 200);
    // The program ended itself: the recording's end line lies just past that end, so a
    // replay with no limit of its own runs to it.
    std::string rec = ReadText(run.dir.File("rec.txt"));
    // Fatal, because with fewer than 6 characters size() - 6 would wrap round and substr would
    // throw.
    ASSERT_GT(rec.size(), 6u);
    EXPECT_EQ(rec.substr(rec.size() - 6), " quit\n") << rec;
    auto r = testing_support::RunExe({"--headless", "--events", "rec.txt", "--dump", "replay.json"}, run.dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole dumps are compared, so the headless replay must reach exactly the state in which
    // the window run ended.
    EXPECT_EQ(ReadText(run.dir.File("replay.json")), dump);
}

TEST(HostWindowEnd, WithoutADisplayItSaysSoInOneLineAndExitsWithTwo) {
    testing_support::TempDir dir;
    dir.Write("start.app", "");
    Shell shell = StartShell("", dir.path(), {});
    EXPECT_EQ(WaitForExit(shell), 2);
    std::string err = ReadText(dir.File("stderr.txt"));
    // One newline in all means one line, and that line must also name --headless as the way to run
    // without a display.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace
