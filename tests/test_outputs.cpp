// The executable's outputs and stops: files whole or untouched, outputs checked before the run, clean stops, short messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "front/host/output_file.h"
#include "support/child.h"
#include "support/gif_reading.h"
#include "support/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLongRun = "1000000000";   // ms: hours of real time, so it ends only when stopped

bool WholeGif(const std::string& path) {
    GifSummary gif = ReadGif(path);
    return gif.error.empty() && gif.frames > 0;
}

TEST(Outputs, AFailedWriteLeavesThePreviousFilesAndNoTemporary) {
    TempDir dir;
    ASSERT_EQ(RunExe({"--headless", "--until", "3000", "--dump", "d.json", "--screenshot", "s.png", "--gif", "g.gif"},
                     dir.path()).exitCode, 0);
    const std::string dump = ReadFile(dir.File("d.json")), png = ReadFile(dir.File("s.png")),
                      gif = ReadFile(dir.File("g.gif"));
    // Every file of this run is larger than 1000 bytes: `ulimit -f`, as on a full disk. Its
    // signal, SIGXFSZ, is left at its default (the end of the process): the runner ignores it.
    ExeResult r = RunChild({"--headless", "--until", "5000", "--dump", "d.json", "--screenshot", "s.png", "--gif", "g.gif"},
                           dir.path(), 1000);
    EXPECT_EQ(r.exitCode, 1);
    for (const char* named : {"--dump d.json: File too large", "--screenshot s.png: File too large",
                              "--gif g.gif: File too large"})
        EXPECT_NE(r.err.find(named), std::string::npos) << named << " in " << r.err;
    EXPECT_EQ(ReadFile(dir.File("d.json")), dump);
    EXPECT_EQ(ReadFile(dir.File("s.png")), png);
    EXPECT_EQ(ReadFile(dir.File("g.gif")), gif);
    EXPECT_TRUE(Temporaries(dir.path()).empty());
}

// The steps after the writes fail too (the flush to disk, the close, the rename over the
// target): each leaves the target as it was and no temporary beside it.
TEST(Outputs, AFailedCommitLeavesTheTargetAndNoTemporary) {
    struct Case {
        const char* what;
        std::function<void(front::OutputFile& f, const std::string& target)> spoil;
    };
    const Case cases[] = {
        {"the flush and the close fail", [](front::OutputFile& f, const std::string&) { ::close(f.fd); }},
        {"the rename fails", [](front::OutputFile&, const std::string& target) {
             fs::remove(target);
             fs::create_directories(target + "/inside");   // a folder that is not empty takes no file's name
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("out.json", "old");
        front::OutputFile f;
        std::string error;
        ASSERT_TRUE(front::OpenOutputFile(dir.File("out.json"), f, error)) << error;
        ASSERT_TRUE(front::WriteAllBytes(f, "new", error)) << error;
        c.spoil(f, dir.File("out.json"));
        EXPECT_FALSE(front::CommitOutputFile(f, error));
        EXPECT_NE(error, "");
        EXPECT_TRUE(Temporaries(dir.path()).empty());
        if (fs::is_regular_file(dir.File("out.json"))) {
            EXPECT_EQ(ReadFile(dir.File("out.json")), "old");
        }
    }
}

TEST(Outputs, AKilledRunLeavesThePreviousGifAndAStoppedOneWritesEverything) {
    TempDir dir;
    ASSERT_EQ(RunExe({"--headless", "--until", "3000", "--gif", "g.gif"}, dir.path()).exitCode, 0);
    const std::string gif = ReadFile(dir.File("g.gif"));
    Child killed = Spawn({"--headless", "--until", kLongRun, "--gif", "g.gif"}, dir.path());
    ASSERT_TRUE(WaitForTemporary(dir.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(killed.pid, SIGKILL);
    EXPECT_EQ(Wait(killed), -1);
    EXPECT_EQ(ReadFile(dir.File("g.gif")), gif);
    // The killed run's temporary stays behind; gone, it cannot stand for the next run's.
    for (const std::string& left : Temporaries(dir.path())) fs::remove(dir.File(left));
    for (int signal : {SIGTERM, SIGINT}) {
        std::remove(dir.File("d.json").c_str());
        Child stopped =
            Spawn({"--headless", "--until", kLongRun, "--gif", "g.gif", "--dump", "d.json", "--screenshot", "s.png"},
                  dir.path());
        // Once the GIF's temporary is there, the run is under way.
        ASSERT_TRUE(WaitForTemporary(dir.path()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(stopped.pid, signal);
        EXPECT_EQ(Wait(stopped), 0) << "signal " << signal;
        EXPECT_TRUE(WholeGif(dir.File("g.gif")));
        EXPECT_GT(DumpTime(dir.File("d.json")), 0);
        EXPECT_EQ(ReadPng(dir.File("s.png")).width, 640);
    }
}

TEST(Outputs, ANameGivenTwiceIsRefusedBeforeTheRun) {
    struct Case { std::vector<std::string> args; const char* events; const char* message; };
    const Case cases[] = {
        {{"--gif", "x", "--screenshot", "x"}, nullptr, "--gif x: the same file as --screenshot"},
        {{"--dump", "./sub/../a", "--screenshot", "a"}, nullptr, "--dump ./sub/../a: the same file as --screenshot"},
        {{"--gif", "z"}, "100 screenshot z\n", "screenshot event at e.events:1 z: the same file as --gif"},
        {{}, "100 dump y\n# later\n200 dump y\n", "dump event at e.events:3 y: the same file as dump event at e.events:1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.File("sub"));
        std::vector<std::string> args{"--headless", "--until", "500"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (c.events) {
            dir.Write("e.events", c.events);
            args.insert(args.end(), {"--events", "e.events"});
        }
        ExeResult r = RunExe(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        for (const char* name : {"x", "a", "z", "y"}) EXPECT_FALSE(fs::exists(dir.File(name))) << name;
    }
}

// Mouse moves every 20 ms, so that a GIF with the pointer gets a frame each time and is
// written all through the run; horizontal or vertical, to tell two runs apart.
std::string PointerSweep(bool horizontal, int moves) {
    std::string events;
    for (int i = 0; i < moves; i++) {
        int along = 50 + i % 400;
        events += std::to_string(100 + 20 * i) + " mouse " + std::to_string(horizontal ? along : 200) + " " +
                  std::to_string(horizontal ? 200 : along) + " 0\n";
    }
    return events;
}

TEST(Outputs, TwoRunsAtOnceOnOneGifLeaveOneOfThemWhole) {
    TempDir dir;
    // A long run, and a short one that starts and ends while the long one writes.
    dir.Write("a.events", PointerSweep(true, 1500) + "31000 quit\n");
    dir.Write("b.events", PointerSweep(false, 100) + "3000 quit\n");
    auto args = [](const char* events) {
        return std::vector<std::string>{"--headless", "--events", events, "--gif", "g.gif", "--gif-pointer"};
    };
    std::vector<std::string> alone;
    for (const char* events : {"a.events", "b.events"}) {
        ASSERT_EQ(RunExe(args(events), dir.path()).exitCode, 0);
        alone.push_back(ReadFile(dir.File("g.gif")));
    }
    ASSERT_NE(alone[0], alone[1]);
    std::remove(dir.File("g.gif").c_str());
    Child a = Spawn(args("a.events"), dir.path(), RLIM_INFINITY, ".err-a");
    // The short run starts once the long one writes its GIF (under any name).
    for (int waited = 0; waited < 30000 && !fs::exists(dir.File("g.gif")) && Temporaries(dir.path()).empty(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Child b = Spawn(args("b.events"), dir.path(), RLIM_INFINITY, ".err-b");
    constexpr int kSlowBuildMs = 120000;   // a sanitizer build takes its time over thousands of frames
    EXPECT_EQ(Wait(b, kSlowBuildMs), 0);
    EXPECT_EQ(Wait(a, kSlowBuildMs), 0);
    std::string result = ReadFile(dir.File("g.gif"));
    EXPECT_TRUE(result == alone[0] || result == alone[1]) << result.size() << " bytes";
}

// A stop that comes while the GIF waits to go into a full pipe (a reader that is slow to
// take it) does not cut the write short: the run ends as stopped runs do, the GIF whole.
TEST(Outputs, AStopWhileTheGifWaitsOnAFullPipeStillWritesItWhole) {
    TempDir dir;
    dir.Write("e.events", PointerSweep(true, 30000));   // far more GIF than a pipe holds
    dir.Write("start.app", "");   // a start script, so that nothing but a failure would come on standard error
    ASSERT_EQ(::mkfifo(dir.File("out").c_str(), 0600), 0);
    int pipe = ::open(dir.File("out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    Child stopped = Spawn({"--headless", "--until", kLongRun, "--events", "e.events", "--gif", "-", "--gif-pointer"},
                          dir.path(), RLIM_INFINITY, ".err", "/dev/null", dir.File("out"));
    const int capacity = ::fcntl(pipe, F_GETPIPE_SZ);
    int waiting = 0;
    for (int waited = 0; waited < 30000 && waiting < capacity; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::ioctl(pipe, FIONREAD, &waiting);
    }
    ASSERT_EQ(waiting, capacity) << "the pipe never filled";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));   // the run waits in its write by now
    ::kill(stopped.pid, SIGTERM);
    // The reader is slow: the signal is taken while the pipe is still full.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Everything, to the end of the pipe: when the run has ended, nothing holds it open.
    std::string gif;
    char buffer[65536];
    for (int waited = 0; waited < 30000;) {
        pollfd p{pipe, POLLIN, 0};
        if (::poll(&p, 1, 100) == 0) {
            waited += 100;
            continue;
        }
        ssize_t n = ::read(pipe, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) gif.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe);
    EXPECT_EQ(Wait(stopped), 0) << ReadFile(stopped.errFile);
    EXPECT_EQ(ReadFile(stopped.errFile), "");
    dir.Write("got.gif", gif);
    EXPECT_TRUE(WholeGif(dir.File("got.gif"))) << gif.size() << " bytes";
}

TEST(Outputs, AnOutputEventAfterTheRunsEndIsReported) {
    struct Case { const char* start; const char* events; std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {nullptr, "20000 screenshot late.png\n", {},
         "screenshot event at e.events:1 (20000 ms) comes after the run's end at 10000 ms; late.png was not written"},
        {nullptr, "100 dump early.json\n600 dump late.json\n700 dump later.json\n", {"--until", "500"},
         "dump event at e.events:2 (600 ms) comes after the run's end at 50"},
        {nullptr, "100 quit\n100 dump late.json\n", {}, "dump event at e.events:2 (100 ms) comes after the run's end"},
        {"SHUTDOWN\r\n", "5000 dump late.json\n", {}, "dump event at e.events:1 (5000 ms) comes after the run's end"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.start) dir.Write("start.app", c.start);
        dir.Write("e.events", c.events);
        std::vector<std::string> args{"--headless", "--events", "e.events"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExeResult r = RunExe(args, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.events;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.File("late.json")));
    }
    TempDir dir;
    dir.Write("e.events", "600 dump a.json\n700 dump b.json\n");
    ExeResult r = RunExe({"--headless", "--events", "e.events", "--until", "500"}, dir.path());
    EXPECT_NE(r.err.find(" ms; a.json was not written (nor 1 later output event)\n"), std::string::npos) << r.err;
}

TEST(Outputs, AnOutputThatCannotBeWrittenIsFoundBeforeTheRun) {
    TempDir dir;
    dir.Write("plain", "a file, not a folder");
    fs::create_directory(dir.File("folder"));
    struct Case { const char* option; std::string path; const char* reason; };
    const Case cases[] = {
        {"--dump", "missing/d.json", "cannot be written in missing: No such file or directory"},
        {"--gif", "plain/g.gif", "cannot be written in plain: Not a directory"},
        {"--screenshot", "/proc/s.png", "cannot be written in /proc: No such file or directory"},
        {"--dump", "folder", "is a folder"},
        {"--gif", "/dev/full", "is not a regular file"},
    };
    for (const Case& c : cases) {
        // Found before the run: otherwise these would take hours, and the watchdog ends them.
        const bool dump = std::string(c.option) == "--dump";
        ExeResult r = RunChild({"--headless", "--until", kLongRun, dump ? "--screenshot" : "--dump", dump ? "ok.png" : "ok.json",
                                c.option, c.path},
                               dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.path;
        EXPECT_NE(r.err.find(std::string(c.option) + " " + c.path + ": " + c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.File("ok.png")) || fs::exists(dir.File("ok.json")));
        EXPECT_TRUE(Temporaries(dir.path()).empty());
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(Outputs, AnIdleStretchKeepsItsWholeTimeInTheGif) {
    TempDir dir;
    ASSERT_EQ(RunExe({"--headless", "--until", "1000000", "--gif", "g.gif"}, dir.path()).exitCode, 0);
    GifSummary gif = ReadGif(dir.File("g.gif"));
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.totalDelayCs, 100000);   // 1000 s, although one frame can last at most 655.35 s
}

}  // namespace
