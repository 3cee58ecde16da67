// The window's machine keys: saving and resuming states, pause, speed and rewind, in a real window.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "front/core/state_file.h"
#include "front/window/tests/x_session.h"
#include "front/window/tests/xdnd_drop.h"

namespace {

using namespace xsession;
namespace fs = std::filesystem;

constexpr int kBlue = 1, kLightGrey = 7;
constexpr int kNobody = 65534;

bool NotesShown(const Grab& g) { return g.IsColour(100, 180, 15); }
// The taskbar's strip, shown when "b" pins it.
bool TaskbarShown(const Grab& g) { return g.IsColour(320, 470, kLightGrey); }

bool StderrHas(WindowRun& run, const std::string& text) {
    return WaitUntil([&] { return ReadText(run.dir.File("stderr.txt")).find(text) != std::string::npos; });
}

bool TitleHas(WindowRun& run, const std::string& part) {
    return WaitUntil([&] { return run.Title().find(part) != std::string::npos; });
}

int StopWithSignal(WindowRun& run) {
    ::kill(run.shell.pid, SIGTERM);
    return WaitForExit(run.shell);
}

// The machine time a saved state stands at, in ms; -1 when it cannot be read.
int64_t StateMomentMs(const std::string& path) {
    auto s = std::make_unique<front::SavedState>();
    std::string why;
    if (!front::DecodeState(ReadText(path), *s, why)) return -1;
    return s->momentUs / 1000;
}

// Ctrl+F2 saves where screenshots go and says so; the state resumes headless in a folder
// of its own, and Ctrl+F3 resumes it in the window, as does a state dropped on it.
TEST(HostWindowStates, SavedWithCtrlF2AndResumedByCtrlF3HeadlessAndFromTheCommandLine) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--dump", "end.json"}, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    ASSERT_TRUE(run.WaitFor(NotesShown));
    run.Do("key ctrl+F2");
    EXPECT_TRUE(TitleHas(run, "saved tivora-000.tivstate")) << run.Title();
    EXPECT_TRUE(StderrHas(run, "tivora: state saved as " + run.dir.File("tivora-000.tivstate")));
    // Pinned taskbar after the save; Ctrl+F3 goes back to the moment before it.
    run.Do("key b");
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    run.Do("key ctrl+F3");
    EXPECT_TRUE(TitleHas(run, "resumed tivora-000.tivstate")) << run.Title();
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return NotesShown(g) && !TaskbarShown(g); }));
    // Dropped: a damaged state is only reported; a good one resumes.
    run.Do("key b");
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    run.dir.Write("bad.tivstate", "TIVSTATE");
    std::string error;
    ASSERT_TRUE(DropFile(run.x.display(), run.id, run.dir.File("bad.tivstate"), 300, 300, error)) << error;
    EXPECT_TRUE(TitleHas(run, "cannot resume bad.tivstate")) << run.Title();
    EXPECT_TRUE(StderrHas(run, "tivora: cannot resume " + run.dir.File("bad.tivstate") + ": it is cut short\n"));
    ASSERT_TRUE(DropFile(run.x.display(), run.id, run.dir.File("tivora-000.tivstate"), 300, 300, error)) << error;
    EXPECT_TRUE(TitleHas(run, "resumed tivora-000.tivstate")) << run.Title();
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return NotesShown(g) && !TaskbarShown(g); }));
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));

    // Headless, elsewhere, with no script beside it.
    testing_support::TempDir other;
    int64_t moment = StateMomentMs(run.dir.File("tivora-000.tivstate"));
    ASSERT_GT(moment, 0);
    auto r = testing_support::RunExe({"--headless", run.dir.File("tivora-000.tivstate"), "--until",
                                      std::to_string(moment + 500), "--dump", "d.json"},
                                     other.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(ReadText(other.File("d.json")).find("\"title\":\"Notes\""), std::string::npos);

    // Named on the window's command line.
    WindowRun again;
    ASSERT_TRUE(again.Start({"--scale", "1", run.dir.File("tivora-000.tivstate")}));
    EXPECT_TRUE(again.WaitFor(NotesShown));
    ASSERT_EQ(StopWithSignal(again), 0) << ReadText(again.dir.File("stderr.txt"));
}

// Where the current folder cannot be written, Ctrl+F2 saves in the home folder, and Ctrl+F3
// resumes what it saved there, as the line saying where it went promises. Root may write any
// folder, so as root the shell runs as nobody.
TEST(HostWindowStates, CtrlF3ResumesTheStateSavedOutsideAFolderThatCannotBeWritten) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    int uid = ::geteuid() == 0 ? kNobody : -1;
    std::string home = run.dir.File("home");
    fs::create_directories(home + "/.config");
    fs::create_directory(run.dir.File("ro"));
    run.dir.Write("ro/start.app", "CREATEWINDOW Notes\r\n");
    ASSERT_EQ(::chmod(run.dir.File("ro").c_str(), 0555), 0);
    if (uid >= 0) {
        ASSERT_EQ(::chmod(run.dir.path().c_str(), 0755), 0);
        for (const std::string& p : {home, home + "/.config"}) ASSERT_EQ(::chown(p.c_str(), uid, uid), 0);
    }
    run.place = {"ro", uid};
    ASSERT_TRUE(run.Start({"--scale", "1"}, "", true, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"}));
    ASSERT_TRUE(run.WaitFor(NotesShown));
    run.Do("key ctrl+F2");
    EXPECT_TRUE(StderrHas(run, "tivora: state saved as " + home + "/tivora-000.tivstate (not saved in " +
                                   run.dir.File("ro") + ": Permission denied)"))
        << ReadText(run.dir.File("stderr.txt"));
    run.Do("key b");
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    run.Do("key ctrl+F3");
    EXPECT_TRUE(TitleHas(run, "resumed tivora-000.tivstate")) << run.Title();
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return NotesShown(g) && !TaskbarShown(g); }));
    EXPECT_EQ(run.Close(), 0) << ReadText(run.dir.File("stderr.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(run.dir.File("ro")), fs::directory_iterator()), 1);
}

// Paused, the machine's clock stands still; the speed keys halve and double it within 1/4x to 8x.
TEST(HostWindowStates, PauseStopsTheClockAndTheSpeedKeysChangeItsPace) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    run.Do("key Pause");
    EXPECT_TRUE(TitleHas(run, "paused (Pause resumes)")) << run.Title();
    run.Do("key ctrl+F2 sleep 1 key ctrl+F2");
    ASSERT_TRUE(TitleHas(run, "saved tivora-001.tivstate")) << run.Title();
    EXPECT_EQ(StateMomentMs(run.dir.File("tivora-000.tivstate")), StateMomentMs(run.dir.File("tivora-001.tivstate")));
    run.Do("key Pause");
    EXPECT_TRUE(WaitUntil([&] { return run.Title().find("paused") == std::string::npos; })) << run.Title();

    for (int i = 0; i < 5; i++) run.Do("key ctrl+F12");
    EXPECT_TRUE(TitleHas(run, "8x speed")) << run.Title();
    run.Do("key ctrl+F2 sleep 1 key ctrl+F2");
    ASSERT_TRUE(TitleHas(run, "saved tivora-003.tivstate")) << run.Title();
    int64_t fast = StateMomentMs(run.dir.File("tivora-003.tivstate")) - StateMomentMs(run.dir.File("tivora-002.tivstate"));
    EXPECT_GT(fast, 3000) << "a second of the wall clock at 8x";
    for (int i = 0; i < 6; i++) run.Do("key ctrl+F11");
    EXPECT_TRUE(TitleHas(run, "1/4x speed")) << run.Title();
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));
}

// Holding Ctrl+F8 goes back through the last checkpoints; the run goes on from where it is let go.
TEST(HostWindowStates, HoldingCtrlF8RewindsAndTheRunGoesOnFromThere) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    ASSERT_TRUE(run.WaitFor(NotesShown));
    run.Do("sleep 2 key b");
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    run.Do("sleep 1 keydown ctrl+F8 sleep 1.5 keyup F8 keyup ctrl");
    EXPECT_TRUE(TitleHas(run, "rewound to ")) << run.Title();
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return NotesShown(g) && g.IsColour(320, 470, kBlue); }))
        << "back before the taskbar was pinned";
    // It goes on: the shell still takes its keys.
    run.Do("key b");
    EXPECT_TRUE(run.WaitFor(TaskbarShown));
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));
}

// A rewind is a restart: the --trace holds the run up to it, in time order, as --gif does,
// rather than going on with times that go back.
TEST(HostWindowStates, ARewindEndsTheTraceAtTheRunItLeaves) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1", "--trace", "t.jsonl"}, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    ASSERT_TRUE(run.WaitFor(NotesShown));
    run.Do("sleep 2 key b");
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    run.Do("sleep 1 keydown ctrl+F8 sleep 1.5 keyup F8 keyup ctrl");
    ASSERT_TRUE(TitleHas(run, "rewound to ")) << run.Title();
    ASSERT_TRUE(run.WaitFor([](const Grab& g) { return NotesShown(g) && g.IsColour(320, 470, kBlue); }));
    run.Do("key b sleep 1");   // the bar slides in before it is pinned
    ASSERT_TRUE(run.WaitFor(TaskbarShown));
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));
    std::istringstream lines(ReadText(run.dir.File("t.jsonl")));
    int pinned = 0;
    double last = 0;
    for (std::string line; std::getline(lines, line);) {
        pinned += line.find("\"event\":\"taskbar-pinned\"") != std::string::npos;
        const double t = std::stod(line.substr(line.find("\"t\":") + 4));
        EXPECT_GE(t, last) << line;
        last = t;
    }
    EXPECT_EQ(pinned, 1) << "the trace ends at the rewind";
}

}  // namespace
