// Script files: read item by item, each item a queued command, run one per pass in file order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/state.h"
#include "commands/commands.h"
#include "front/core/run.h"
#include "front/host/snapshot.h"
#include "pc/machine.h"
#include "shell/shell.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace testing_support;
using nlohmann::json;

namespace {

using Texts = std::vector<std::string>;

// Line slots 1 to 5 hold the text "Information" starts with, so a script's first line lands in
// slot 6. The dump tests see the same boundary as index 5, because JSON arrays count from zero.
constexpr int kInformationLines = 5;

// The windows beyond the "Information" window, the active one marked with "*".
Texts OtherWindows() {
    Texts out;
    // Slot 1 is "Information", so the scan starts at 2. Layer 0 marks a free slot. The result is
    // in slot order, not stacking order, and the expected lists below depend on that.
    for (int i = 2; i <= kWindowSlots; i++)
        if (WindowSlot(i)->layer > 0) out.push_back((desk.activeWindow == i ? "*" : "") + WindowSlot(i)->title.Get());
    return out;
}

// The lines added after the "Information" window's own, as "window:text".
Texts AddedLines() {
    Texts out;
    // A free line slot has owner 0. Texts come out in slot order, so "SAYIN 2 one" yields "2:one"
    // at the place where its slot lies.
    for (int i = kInformationLines + 1; i <= kLineSlots; i++)
        if (LineSlot(i)->owner > 0) out.push_back(std::to_string(LineSlot(i)->owner) + ":" + LineSlot(i)->text.Get());
    return out;
}

// Three seconds of a headless run in a folder holding these files.
void RunFiles(const std::map<std::string, std::string>& files) {
    HeadlessRun run;
    run.files = files;
    // The run has to last long enough for the queue to empty, since StartScripts expects nothing
    // queued at the end. Callers read the results from the global desk and machine state after the
    // run.
    run.untilMs = 3000;
    RunInProcess(run);
}

void RunStart(const std::string& script) { RunFiles({{"start.app", script}}); }

TEST(ReadScript, QueuesEveryItemAndTheyRunOnePerPassInFileOrder) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("s.app", "CREATEWINDOW A\r\nBEEP\r\n\r\nCREATEWINDOW B\r\n");
    EnqueueCommand("NOW", "READ s.app");
    // This pass runs the READ itself: its four items are now queued and none of them has run yet.
    ServiceQueue();
    EXPECT_EQ(desk.queueCount, 4);
    EXPECT_EQ(QueueSlot(3)->command.Get(), "") << "an empty line queues an empty command";
    struct Step { int windows, beeps; };
    // One row per pass: window A, the beep, the empty command, window B. The third row repeats the
    // second because an empty command changes nothing but still uses up its pass.
    const Step after[] = {{1, 0}, {1, 1}, {1, 1}, {2, 1}};
    for (const Step& s : after) {
        ServiceQueue();
        EXPECT_EQ(HighestUsedSlot(), s.windows);
        EXPECT_EQ(pc::M().beeps, s.beeps);
    }
    // After ResetForUnitTest there is no "Information" window, so A takes slot 1. In the headless
    // runs below, the first window of a script takes slot 2.
    EXPECT_EQ(WindowSlot(1)->title.Get(), "A");
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(desk.errorCount, 0);
    EXPECT_EQ(pc::M().input, nullptr) << "the channel is closed again";
}

// The machine's own memory reads as a file that opens but fails at its first byte.
TEST(ReadScript, AReadFailureAfterAGoodOpenIsOneErrorAndQueuesNothing) {
    ResetForUnitTest();
    // On Linux address 0 is not mapped, so the open succeeds and the read at offset 0 returns an
    // error.
    ReadScript("/proc/self/mem");
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(pc::M().input, nullptr);
    TempDir dir;
    dir.Write("s.app", "BEEP\r\n");
    ReadScript("s.app");
    EXPECT_EQ(desk.queueCount, 1) << "the next script reads normally";
}

// Fails the reading as the channel does when a read goes wrong: at the fifth service
// call of ReadScript, the second ReadInputItem (open, end test, item, end test, item).
int serviceCalls = 0;
// The equality makes this fire once; later calls, including those from the trap's own pass, only
// raise the counter.
void FailTheFifthCall() {
    if (++serviceCalls == 5) pc::M().inputFailed = pc::M().inputEnded = true;
}

TEST(ReadScript, AFailedItemIsOneErrorAndEndsTheReading) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("s.app", "BEEP\r\nMSGBOX\r\nBEEP\r\n");
    // The counter is global, so it must be zeroed before the hook is set, or the failure would
    // strike a different call.
    serviceCalls = 0;
    {
        const front::ScopedServiceHook hook(FailTheFifthCall);
        ReadScript("s.app");
    }
    EXPECT_EQ(desk.errorCount, 1);
    EXPECT_EQ(pc::M().beeps, 1) << "the first item, queued, ran in the trap's pass";
    EXPECT_EQ(desk.queueCount, 0) << "nothing queued for the failed item or after it";
    EXPECT_EQ(pc::M().input, nullptr);
}

// One headless run and what it must leave: windows in the form OtherWindows gives, lines in the
// form AddedLines gives. Beeps and errors default to zero.
struct ScriptCase {
    const char* name;
    std::map<std::string, std::string> files;
    Texts windows, lines;
    int beeps = 0;
    float errors = 0;
};

TEST(ReadScript, StartScripts) {
    // READ appends to the end of the queue, so in the last case "SAYIN 1 start", already waiting,
    // runs before the called script's line. Unquoted commas split items: "BEEP,BEEP" is two, which
    // with the padded line makes three beeps. With line feeds alone the whole text is one item
    // that matches no command, giving neither a beep nor an error.
    const ScriptCase cases[] = {
        {"lines run in file order", {{"start.app", "CREATEWINDOW A\r\nSAYIN 2 one\r\nSAYIN 2 two\r\nBEEP\r\n"}},
         {"*A"}, {"2:one", "2:two"}, 1},
        {"a quoted item keeps its comma", {{"start.app", "\"SAY Hello, world\"\r\n"}}, {"*Message Box"},
         {"2:Hello, world"}},
        {"an unquoted comma ends the item", {{"start.app", "SAY Hello, world\r\n"}}, {"*Message Box"}, {"2:Hello"}},
        {"blanks around an item go", {{"start.app", "   BEEP   \r\nBEEP,BEEP\r\n"}}, {}, {}, 3},
        {"lines ended by a line feed alone run together", {{"start.app", "BEEP\nBEEP\nBEEP\n"}}, {}, {}, 0},
        {"an empty script", {{"start.app", ""}}, {}, {}},
        {"no start script", {}, {"*Message Box"}, {"2:File not found: start.app"}, 0, 1},
        {"a directory is not a script", {{"start.app", "READ .\r\nBEEP\r\n"}}, {"*Message Box"},
         {"2:File not found: ."}, 1, 1},
        {"a missing script, then one that exists", {{"start.app", "READ none\r\nREAD b.app\r\n"}, {"b.app", "BEEP\r\n"}},
         {"*Message Box"}, {"2:File not found: none"}, 1, 1},
        {"a called script runs after the rest of the caller",
         {{"start.app", "READ b.app\r\nSAYIN 1 start\r\n"}, {"b.app", "SAYIN 1 b\r\n"}}, {}, {"1:start", "1:b"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunFiles(c.files);
        EXPECT_EQ(OtherWindows(), c.windows);
        EXPECT_EQ(AddedLines(), c.lines);
        EXPECT_EQ(pc::M().beeps, c.beeps);
        EXPECT_EQ(desk.errorCount, c.errors);
        EXPECT_EQ(desk.queueCount, 0);
    }
}

// One command a pass, and the queue holds no more than the script's two lines.
TEST(ReadScript, AScriptThatReadsItselfRunsOnWithoutGrowing) {
    // The dumps go into a folder this test holds, so they can still be read once the run has
    // returned.
    TempDir outer;
    std::string events;
    for (int t = 1000; t <= 4000; t += 1000) events += std::to_string(t) + " dump " + outer.File(std::to_string(t)) + "\n";
    HeadlessRun run;
    run.files = {{"start.app", "BEEP\r\nREAD start.app\r\n"}};
    run.events = events;
    // The run must outlast the last dump, at 4000 ms.
    run.untilMs = 4500;
    RunInProcess(run);
    int beepsBefore = 0;
    for (int t = 1000; t <= 4000; t += 1000) {
        SCOPED_TRACE(t);
        json d = json::parse(ReadFile(outer.File(std::to_string(t))));
        EXPECT_LE(d["state"]["queueCount"].get<int>(), 2);
        EXPECT_EQ(d["state"]["errorCount"], 0);
        // Each round takes two passes, one for BEEP and one for READ, so over 100 beeps a second
        // means at least 200 passes. A stalled loop would fail here even with a short queue.
        EXPECT_GT(d["beeps"].get<int>(), beepsBefore + 100);
        beepsBefore = d["beeps"].get<int>();
    }
}

// The dump also lists free slots, with layer 0. Dropping them makes an index equal slot minus one
// only while the used slots have no gap, as in the tests below.
json UsedWindows(const json& d) {
    json out = json::array();
    for (const json& w : d["windows"])
        if (w["layer"] != 0) out.push_back(w);
    return out;
}

// Same filter for lines, where owner 0 means free.
json UsedLines(const json& d) {
    json out = json::array();
    for (const json& l : d["lines"])
        if (l["owner"] != 0) out.push_back(l);
    return out;
}

TEST(ReadScript, DoneCriterionAScriptBuildsExactlyItsDesktop) {
    RunStart("CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\nSAYIN 2 there\r\n\"SAY Hello, world\"\r\nBEEP\r\n");
    json d = front::StateDump();
    EXPECT_EQ(d["beeps"], 1);
    EXPECT_EQ(d["state"]["activeWindow"], 3);
    EXPECT_EQ(d["state"]["errorCount"], 0);
    EXPECT_EQ(d["queue"], json::array());
    // Layer 1 is the front. Each line moves nextLineY down 20 from 23: five lines give 123, two
    // give 63, one gives 43. The box width fits 8 pixels a character plus 20: "Hello, world" has
    // 12 characters, so 96 + 20 = 116.
    EXPECT_EQ(UsedWindows(d), json::parse(R"([
        {"left": 1, "top": 1, "height": 150, "width": 320, "layer": 3, "shown": 1, "title": "Information", "nextLineY": 123},
        {"left": 0, "top": 0, "height": 200, "width": 320, "layer": 2, "shown": 1, "title": "Notes", "nextLineY": 63},
        {"left": 252, "top": 100, "height": 50, "width": 116, "layer": 1, "shown": 1, "title": "Message Box", "nextLineY": 43}
    ])"));
    json lines = UsedLines(d);
    // Five lines of "Information", two in Notes and one in the box.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], json::parse(R"({"dx": 3, "dy": 23, "colour": 6, "text": "Hello", "owner": 2})"));
    EXPECT_EQ(lines[6], json::parse(R"({"dx": 3, "dy": 43, "colour": 6, "text": "there", "owner": 2})"));
    EXPECT_EQ(lines[7], json::parse(R"({"dx": 3, "dy": 23, "colour": 6, "text": "Hello, world", "owner": 3})"));
}

TEST(ReadScript, DoneCriterionWithoutAStartScriptTheBoxIsOpenAndActive) {
    RunFiles({});
    json d = front::StateDump();
    EXPECT_EQ(d["state"]["errorCount"], 1);
    EXPECT_EQ(d["state"]["activeWindow"], 2);
    json windows = UsedWindows(d);
    ASSERT_EQ(windows.size(), 2u);
    // The message has 25 characters, so the width is 25 * 8 + 20 = 220. Index 1 is window slot 2.
    EXPECT_EQ(windows[1], json::parse(R"({"left": 200, "top": 100, "height": 50, "width": 220, "layer": 1,
                                          "shown": 1, "title": "Message Box", "nextLineY": 43})"));
    json lines = UsedLines(d);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5]["text"], "File not found: start.app");
    EXPECT_EQ(lines[5]["owner"], 2);
}

}  // namespace
