// Event files through the executable: command events, event files read as the run goes, streams and refusals.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/support.h"

using namespace testing_support;
using nlohmann::json;

namespace {

std::vector<std::string> Titles(const json& dump) {
    std::vector<std::string> titles;
    for (const json& w : dump["windows"])
        if (!w["title"].get<std::string>().empty()) titles.push_back(w["title"]);
    return titles;
}

std::vector<std::string> Queued(const json& dump) {
    std::vector<std::string> lines;
    for (const json& q : dump["queue"]) lines.push_back(q["due"].get<std::string>() + "|" + q["command"].get<std::string>());
    return lines;
}

// A command waits in the queue from its time on, behind what was there, and takes its
// turn with the start script's lines; "#" and commas belong to the command.
TEST(CommandEvent, RunsAtItsTimeInQueueOrderWithScriptLines) {
    TempDir dir;
    dir.Write("start.app", "CREATEWINDOW A\r\nCREATEWINDOW B\r\n");
    dir.Write("e.txt",
              "# the first service call comes before the start script is queued\n"
              "0 command CREATEWINDOW X\n"
              "300 dump before.json\n"
              "300 command   CREATEWINDOW Y, z # w  \n"
              "300 dump after.json\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--until", "2000", "--dump", "end.json"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Queued(ReadDump(dir, "before.json")), std::vector<std::string>{"NOW|READ start.app"});
    EXPECT_EQ(Queued(ReadDump(dir, "after.json")),
              (std::vector<std::string>{"NOW|READ start.app", "NOW|CREATEWINDOW Y, z # w"}));
    EXPECT_EQ(Titles(ReadDump(dir, "end.json")), (std::vector<std::string>{"Information", "X", "Y, z # w", "A", "B"}));
}

TEST(CommandEvent, IsDroppedWhenTheQueueIsFull) {
    TempDir dir;
    dir.Write("start.app", "");
    std::string events;
    for (int i = 0; i < 100; i++) events += "1000 command BEEP\n";
    events += "1000 command SAY dropped\n1000 dump full.json\n";
    dir.Write("e.txt", events);
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--until", "3000", "--dump", "end.json"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    json full = ReadDump(dir, "full.json");
    EXPECT_EQ(full["state"]["queueCount"], 100);
    EXPECT_EQ(Queued(full).back(), "NOW|BEEP");
    json end = ReadDump(dir, "end.json");
    EXPECT_EQ(end["beeps"], 100);
    EXPECT_EQ(Titles(end), std::vector<std::string>{"Information"});
}

// Before, a bad line anywhere in a regular file stopped the run before it started; the
// file is still checked whole first, though it is read as the run goes.
TEST(EventStream, ABadLateLineOfAFileStopsTheRunBeforeItStarts) {
    TempDir dir;
    dir.Write("start.app", "");
    std::string events;
    for (int i = 0; i < 5000; i++) events += std::to_string(i) + " mouse 1 1 0\n";
    dir.Write("e.txt", events + "6000 jump\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--dump", "d.json"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("e.txt:5001: unknown event 'jump'"), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(dir.File("d.json")).good()) << "no run";
}

// A folder read as no events at all, and a device as an endless one.
TEST(EventStream, AFolderOrADeviceIsRefusedByName) {
    TempDir dir;
    dir.Write("start.app", "");
    ::mkdir(dir.File("folder").c_str(), 0755);
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "folder: is a folder, not an event file"},
        {"/dev/zero", "/dev/zero: is not a regular file or a FIFO, so not an event file"},
        {"/dev/null", "/dev/null: is not a regular file or a FIFO, so not an event file"},
        {"missing.txt", "missing.txt: cannot read the event file: No such file or directory"},
    };
    for (const auto& [name, message] : cases) {
        ExeResult r = RunExe({"--headless", "--events", name, "--dump", "d.json"}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::ifstream(dir.File("d.json")).good());
}

// A FIFO is read as it comes: the writer may start after the runner, and the run goes on
// until the stream ends, then to the usual 10000 ms.
TEST(EventStream, AFifoIsReadAsItComes) {
    TempDir dir;
    dir.Write("start.app", "");
    ASSERT_EQ(::mkfifo(dir.File("ctl").c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ofstream out(dir.File("ctl"));
        out << "clock 08:00:00\n500 command SAY Hello\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        out << "600 dump mid.json\n";
    });
    ExeResult r = RunExe({"--headless", "--events", "ctl", "--dump", "end.json"}, dir.path());
    writer.join();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Titles(ReadDump(dir, "mid.json")), (std::vector<std::string>{"Information", "Message Box"}));
    EXPECT_EQ(ReadDump(dir, "end.json")["time"], 10000);
}

// Standard input too; a bad line there is found when it is reached, and ends the run with 2.
TEST(EventStream, StandardInputIsReadAsItComesAndABadLineEndsTheRun) {
    TempDir dir;
    dir.Write("start.app", "");
    auto run = [&](const std::string& lines) {
        std::string cmd = "cd '" + dir.path() + "' && printf '" + lines + "' | '" TIVORA_EXE
                          "' --headless --events - --dump d.json 2>err.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("100 command SAY Hi\\n20000 quit\\n"), 0);
    EXPECT_EQ(ReadDump(dir, "d.json")["time"], 20000);
    EXPECT_EQ(Titles(ReadDump(dir, "d.json")), (std::vector<std::string>{"Information", "Message Box"}));
    EXPECT_EQ(run("100 command SAY Hi\\n3000 jump\\n"), 2);
    EXPECT_NE(ReadFile(dir.File("err.txt")).find("-:2: unknown event 'jump'"), std::string::npos);
    EXPECT_LT(ReadDump(dir, "d.json")["time"], 3000);
    // An endless line (/dev/zero) is refused once it is too long, not read to an end that never comes.
    std::string endless = "cd '" + dir.path() + "' && timeout 20 '" TIVORA_EXE "' --headless --events - </dev/zero 2>err.txt";
    int status = std::system(endless.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    EXPECT_NE(ReadFile(dir.File("err.txt")).find("-:1: line longer than 65536 characters"), std::string::npos);
}

// Like a script's line, a command event cannot hold a line break; a CR before the line
// end is part of the line end, so a CR LF line may hold as much as an LF line.
TEST(EventStream, ACrInsideACommandIsRefusedAndACrLfLineIsMeasuredWithoutIt) {
    const std::string longest = "100 command SAY " + std::string(front::kMaxEventLine - 16, 'x');
    struct Case { std::string text; int exitCode; const char* message; };
    const Case cases[] = {
        {"100 command SAY a\rb\n", 2, "e.txt:1: a command cannot hold a carriage return"},
        {"clock 08:00:00\r\n" + longest + "\r\n", 0, ""},
        {longest + "x\r\n", 2, "e.txt:1: line longer than 65536 characters"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("e.txt", c.text);
        ExeResult r = RunExe({"--headless", "--events", "e.txt", "--until", "200"}, dir.path());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Waiting for a stream's next line, or for its first, the runner still ends on SIGTERM
// or SIGINT as any run does: the outputs written, exit 0.
TEST(EventStream, AStopWhileTheStreamIsAwaitedWritesTheOutputs) {
    struct Case { bool standardInput; bool beforeTheFirstLine; int signal; };
    const Case cases[] = {{false, true, SIGTERM}, {false, false, SIGINT}, {true, false, SIGTERM}, {true, false, SIGINT}};
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_EQ(::mkfifo(dir.File("ctl").c_str(), 0600), 0);
        std::vector<std::string> args{"--headless", "--events", c.standardInput ? "-" : "ctl", "--dump", "d.json"};
        Child runner = Spawn(args, dir.path(), RLIM_INFINITY, ".err", c.standardInput ? dir.File("ctl") : "/dev/null");
        // Opening for writing succeeds once the FIFO has a reader: the runner, past setting
        // up its signals, or (standard input) the runner's process as it starts.
        int writer = -1;
        for (int waited = 0; writer < 0 && waited < 30000; waited += 5) {
            writer = ::open(dir.File("ctl").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(writer, 0);
        if (!c.beforeTheFirstLine) {
            const char line[] = "0 dump started.json\n";
            ASSERT_EQ(::write(writer, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
            for (int waited = 0; !std::ifstream(dir.File("started.json")).good() && waited < 30000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(runner.pid, c.signal);
        EXPECT_EQ(Wait(runner), 0) << ReadFile(runner.errFile);
        ::close(writer);
        EXPECT_LT(DumpTime(dir.File("d.json")), 10000) << "stopped, not run on to the stream's end";
    }
}

// A stream's screenshot and dump events are not known before the run: each is checked
// as it is read, and one that cannot be written ends the run as a bad line does, with
// exit 2 and what was written so far kept.
TEST(EventStream, AStreamsOutputEventIsCheckedAsItIsRead) {
    struct Case { const char* second; const char* message; };
    const Case cases[] = {
        {"200 dump a.json", "dump event at -:2 a.json: the same file as dump event at -:1"},
        {"200 dump d.json", "dump event at -:2 d.json: the same file as --dump"},
        {"200 screenshot missing/s.png", "screenshot event at -:2 missing/s.png: cannot be written in missing"},
        {"200 dump start.app", "dump event at -:2 start.app: is a file the run reads (the start script start.app)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("start.app", "BEEP\r\n");
        std::string cmd = "cd '" + dir.path() + "' && printf '100 dump a.json\\n" + c.second + "\\n' | '" TIVORA_EXE
                          "' --headless --events - --dump d.json 2>err.txt";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << c.second;
        EXPECT_NE(ReadFile(dir.File("err.txt")).find(c.message), std::string::npos) << ReadFile(dir.File("err.txt"));
        EXPECT_EQ(DumpTime(dir.File("a.json")), 100);
        EXPECT_GE(DumpTime(dir.File("d.json")), 100);
        EXPECT_EQ(ReadFile(dir.File("start.app")), "BEEP\r\n");
    }
}

TEST(CommandEvent, HeadlessTakesCommandEventsNotTheCommandsOption) {
    TempDir dir;
    ExeResult r = RunExe({"--headless", "--commands", "-"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("'T command TEXT'"), std::string::npos) << r.err;
}

}  // namespace
