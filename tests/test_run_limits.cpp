// Runs that cannot hang or flood: enormous scripts under a time limit or a signal, option values and their messages.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "front/core/run.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/child.h"
#include "support/support.h"

using namespace testing_support;

namespace {

// A start script of 1 TB that takes no disk space: NULs, which the reader drops, for ever.
void WriteEnormousScript(const TempDir& dir) {
    dir.Write("start.app", "");
    ASSERT_EQ(::truncate(dir.File("start.app").c_str(), int64_t{1} << 40), 0);
}

TEST(EnormousScript, TheTimeLimitEndsItsRead) {
    TempDir dir;
    WriteEnormousScript(dir);
    ExeResult r = RunChild({"--headless", "--until", "2000", "--dump", "d.json"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DumpTime(dir.File("d.json")), 2000);
}

TEST(EnormousScript, AStopSignalEndsItsReadWithTheOutputsWritten) {
    TempDir dir;
    WriteEnormousScript(dir);
    Child c = Spawn({"--headless", "--until", "1000000000", "--dump", "d.json", "--gif", "g.gif"}, dir.path());
    ASSERT_TRUE(WaitForTemporary(dir.path()));   // the run is under way
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(c.pid, SIGTERM);
    EXPECT_EQ(Wait(c), 0);
    EXPECT_GT(DumpTime(dir.File("d.json")), 0);
}

// The machine time and the front-end turns that reading one item of the given size takes.
struct ReadCost {
    int64_t us = 0;
    int turns = 0;
};
int turnsTaken = 0;
ReadCost CostOfOneItem(size_t nulBytes) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("s.app", std::string(nulBytes, '\0') + "x");
    turnsTaken = 0;
    front::ScopedServiceHook hook([] { turnsTaken++; });
    OpenInputFile("s.app");
    int64_t start = pc::M().timeUs;
    int turnsBefore = turnsTaken;
    EXPECT_EQ(ReadInputItem(), "x");
    ReadCost cost{pc::M().timeUs - start, turnsTaken - turnsBefore};
    CloseInputFile();
    return cost;
}

TEST(EnormousScript, EachWholeBlockCostsItsDiskTimeAndATurn) {
    // A script below one block reads for free, so short scripts keep their timings.
    ReadCost small = CostOfOneItem(pc::kDiskBlockBytes - 2);
    EXPECT_EQ(small.us, 0);
    EXPECT_EQ(small.turns, 1);   // the service call itself
    ReadCost big = CostOfOneItem(10 * pc::kDiskBlockBytes);
    EXPECT_EQ(big.us, 10 * pc::kDiskBlockUs);
    EXPECT_EQ(big.turns, 1 + 10);
}

TEST(Options, BadTimeLimitsAndEmptyValuesAreRefusedShortly) {
    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{"--until", "9223372036854775807"}, "--until: at most 9223372036854775 ms, the longest the clock can hold"},
        {{"--until", "-1"}, "--until: a time limit cannot be negative"},
        {{"--until", "1e3"}, "--until: '1e3' is not a whole number of milliseconds"},
        {{"--until", ""}, "--until: the value is empty"},
        {{"--clock", ""}, "--clock: the value is empty"},
        {{"--dump", ""}, "--dump: the value is empty"},
        {{"--gif", ""}, "--gif: the value is empty"},
        {{"--events", ""}, "--events: the value is empty"},
        {{"--screenshot", ""}, "--screenshot: the value is empty"},
        {{"--record", ""}, "--record: the value is empty"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args{"--headless", "--screenshot", "s.png"};
        if (c.args[0] == "--screenshot") args.resize(1);
        if (c.args[0] == "--record") args = {};   // a window option, refused as empty before anything else
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExeResult r = RunExe(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.err, std::string("tivora: ") + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.File("s.png")));
    }
}

TEST(Options, TheLongestTimeLimitRuns) {
    TempDir dir;
    dir.Write("e.events", "100 quit\n");
    ExeResult r = RunExe({"--headless", "--until", "9223372036854775", "--events", "e.events", "--dump", "d.json"},
                         dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DumpTime(dir.File("d.json")), 100);
}

TEST(Messages, EchoedValuesAreEscapedAndCut) {
    TempDir dir;
    // A byte-order mark, as some editors write, is skipped.
    dir.Write("bom.events", "\xEF\xBB\xBF" "100 dump d.json\n200 quit\n");
    ExeResult r = RunExe({"--headless", "--events", "bom.events"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DumpTime(dir.File("d.json")), 100);

    struct Case { std::string events; std::string message; };
    const Case cases[] = {
        {std::string("100 k\0ey a\n", 11), "tivora: e.events:1: unknown event 'k\\x00ey' (mouse"},
        {"100\x1b[2J quit\n", "tivora: e.events:1: bad time '100\\x1B[2J'"},
        {"1" + std::string(60000, 'x') + " quit\n",
         "tivora: e.events:1: bad time '1" + std::string(39, 'x') + "...', expected whole milliseconds\n"},
        // A 50 MB line is refused for its length before any of it is echoed.
        {"1" + std::string(50 * 1024 * 1024, 'x') + " quit\n", "tivora: e.events:1: line longer than 65536 characters\n"},
        {"100 caf\xC3\xA9\n", "tivora: e.events:1: unknown event 'caf\xC3\xA9'"},
    };
    for (const Case& c : cases) {
        dir.Write("e.events", c.events);
        r = RunExe({"--headless", "--events", "e.events"}, dir.path());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err.substr(0, 200);
        EXPECT_LT(r.err.size(), 200u);
    }
    r = RunExe({"--headless", "--clock", std::string(100000, '9')}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LT(r.err.size(), 200u) << r.err.substr(0, 200);
    r = RunExe({"--headless", "--scale", std::string(100000, '9')}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_LT(r.err.size(), 300u) << r.err.substr(0, 300);
}

}  // namespace
