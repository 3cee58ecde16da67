// The window's files: a recording that outlives a kill, a previous one kept, a long script read that a signal ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;

TEST(HostWindowOutputs, AKilledSessionKeepsThePreviousRecordingAndAReplayablePartialOne) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    // An earlier recording under the same name, which the killed run must leave untouched.
    run.dir.Write("rec.txt", "clock 12:00:00.00\n100 quit\n");
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt"}));
    ASSERT_TRUE(run.WaitForDesktop());
    // This position is what the replay's dump is checked for at the end.
    ASSERT_TRUE(run.MoveTo(300, 200, 300, 200));
    ::kill(run.shell.pid, SIGKILL);
    // Waits until the process is gone before its files are read; the exit code after SIGKILL says
    // nothing useful.
    WaitForExit(run.shell);
    EXPECT_EQ(ReadText(run.dir.File("rec.txt")), "clock 12:00:00.00\n100 quit\n");
    std::string partial;
    // Only the start of the temporary name is known, so the folder is searched for it.
    for (const auto& entry : std::filesystem::directory_iterator(run.dir.path()))
        if (entry.path().filename().string().rfind(".rec.txt.tivora-", 0) == 0) partial = entry.path().filename();
    ASSERT_FALSE(partial.empty()) << "the recording so far stays under its temporary name";
    auto replay = testing_support::RunExe({"--headless", "--events", partial, "--dump", "replay.json"}, run.dir.path());
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    // Finding 300 shows the move had reached the file before the kill, which left no chance to
    // flush.
    EXPECT_NE(ReadText(run.dir.File("replay.json")).find("\"mouseX\":300"), std::string::npos);
}

TEST(HostWindowOutputs, ASignalEndsTheReadOfAnEnormousScript) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    // 1 TB of NULs, which the reader drops, without taking disk space: hours of reading.
    run.dir.Write("big.app", "");
    // The int64_t matters: 1 << 40 does not fit an int. Extending the file this way leaves a hole
    // that reads as NULs.
    ASSERT_EQ(::truncate(run.dir.File("big.app").c_str(), int64_t{1} << 40), 0);
    ASSERT_TRUE(run.Start({"--scale", "1", "--dump", "end.json"}, "READ big.app\r\n"));
    // Gives the program time to get into the READ, so that the signal arrives during it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(run.shell.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(run.shell), 0) << ReadText(run.dir.File("stderr.txt"));
    // The dump is still written, with ended false because a signal stopped the run; after SHUTDOWN
    // it is true.
    EXPECT_NE(ReadText(run.dir.File("end.json")).find("\"ended\":false"), std::string::npos);
}

}  // namespace
