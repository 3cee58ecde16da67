// Runs every script of examples/ as the start script and checks that it shows what its first line says.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/expect.h"
#include "front/host/snapshot.h"
#include "front/core/events.h"
#include "front/headless/headless.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ExampleNames;
using testing_support::ReadFile;

constexpr int64_t kRunMs = 8000;
const std::string kExamples = TIVORA_SOURCE_DIR "/examples";

// What each example is checked for, in the check lines of tests/expect.h. The start
// script belongs to `make run` and is only held to what every example must do.
struct ExampleChecks {
    const char* name;
    const char* checks;
};
const ExampleChecks kChecks[] = {
    {"start.app", ""},
    {"messages.app", R"x(windows 6
window "RADU - Error!" layer 5
lines "RADU - Error!" "An application has" "reported a critical" "error!" "(generic error: 1)"
lines 3 "Hello from a script!"
lines 4 "Without quotes a comma ends the command"
lines 5 "and what follows runs as a command of its own"
lines 6 "In double quotes a comma stays: one, two, three"
windows.6.layer = 1)x"},
    {"sayin.app", R"x(windows 2
window "Shopping list" layer 1
lines "Shopping list" "- bread" "- milk" "- apples" "- 3 tins of beans" "Each line goes 20 pixels lower." "The 2 names the window: slot 2."
lines 1 "This is TIVORa III" "====================" " - Lightning fast text display" " - 3d look and feel" " - Fast and reliable")x"},
    {"taskbar.app", R"x(windows 2
window "Notes" shown 0
lines "Notes" "The taskbar has a button per window." "Click a button to raise its window."
state.taskbarState = 2
state.taskbarSlots.2 = 2
pixel 150 470 7)x"},
    {"chain.app", R"x(windows 3
window "Chain" layer 2
lines "Chain" "chain.app made this window." "READ queues the lines of chained.app" "behind the rest of chain.app."
windows.3.layer = 1
box "Hello from chained.app")x"},
    {"chained.app", R"x(windows 2
box "Hello from chained.app")x"},
};

const char* const kKeywords[] = {"BEEP", "MSGBOX", "SAY ", "SHOWBAR", "SHUTDOWN", "MIN ",
                                 "DEL ", "HIDEBAR", "READ ", "SAYIN ", "CREATEWINDOW "};

const ExampleChecks* ChecksFor(const std::string& name) {
    for (const auto& c : kChecks)
        if (name == c.name) return &c;
    return nullptr;
}

// The first line says what the example shows, and the shell ignores it: one item that
// is no command (no comma splits it, no quote opens it, no keyword begins it).
void ExpectDescriptionLine(const std::string& script) {
    ASSERT_NE(script.find("\r\n"), std::string::npos) << "scripts end their lines with CR LF";
    std::string first = script.substr(0, script.find("\r\n"));
    EXPECT_GE(first.size(), 10u) << "the first line says what the example shows";
    EXPECT_EQ(first.find(','), std::string::npos) << first;
    EXPECT_NE(first.front(), '"') << first;
    for (const char* k : kKeywords) {
        std::string keyword(k);
        bool wholeLine = keyword.back() != ' ';
        EXPECT_FALSE(wholeLine ? first == keyword : first.rfind(keyword, 0) == 0) << first;
    }
    EXPECT_EQ(script.find('\n'), script.find("\r\n") + 1) << "a line feed without a carriage return";
}

// Each example as the start script, in a folder holding all of them (chain.app reads
// chained.app from the current folder, as under `make run`).
expect::Outcome RunAsStart(const std::string& name, testing_support::TempDir& dir) {
    for (const auto& other : ExampleNames()) dir.Write(other, ReadFile(kExamples + "/" + other));
    dir.Write("start.app", ReadFile(kExamples + "/" + name));
    front::HeadlessOptions h;
    h.untilMs = kRunMs;
    front::RunHeadless(h);
    expect::Outcome o;
    o.dir = dir.path();
    o.dump = front::StateDump();
    return o;
}

// One test for the whole folder, so that an example added without a rebuild is still run.
TEST(Examples, EachShowsWhatItSays) {
    std::vector<std::string> names = ExampleNames();
    ASSERT_GE(names.size(), 6u);
    for (const auto& name : names) {
        SCOPED_TRACE("examples/" + name);
        const ExampleChecks* checks = ChecksFor(name);
        ASSERT_NE(checks, nullptr) << "an example without checks in tests/test_examples.cpp";
        ExpectDescriptionLine(ReadFile(kExamples + "/" + name));
        testing_support::TempDir dir;
        expect::Outcome o = RunAsStart(name, dir);
        // What every example does: it runs to its end, leaves the shell running, fails nowhere.
        EXPECT_EQ(expect::Check("ended = false", o), "");
        EXPECT_EQ(expect::Check("state.errorCount = 0", o), "");
        EXPECT_EQ(expect::Check("state.queueCount = 0", o), "");
        for (const auto& line : o.dump["lines"])
            EXPECT_NE(line["text"].get<std::string>().rfind("File not found", 0), 0u) << line["text"];
        std::istringstream in(checks->checks);
        for (std::string line; std::getline(in, line);) EXPECT_EQ(expect::Check(line, o), "") << "check: " << line;
    }
}

// The runs behind `make pictures`: each must still show what its picture is of.
struct PictureRun {
    const char* start;     // the start script: an example or a recipe of its own
    const char* events;    // in docs/pictures/recipes
    int64_t untilMs;
    int64_t peekMs;        // a dump taken then is checked by the peek checks
    const char* peekChecks;
    const char* endChecks;
};
const PictureRun kPictureRuns[] = {
    {"examples/start.app", "menu.events", 10000, 0, "", "state.menuOpen = 1\nstate.menuX = 360"},
    {"docs/pictures/recipes/minimise.app", "minimise.events", 3000, 2000, R"x(window "Information" shown 0)x",
     R"x(window "Information" layer 1 shown 1)x"},
    {"examples/start.app", "logo.events", 2400, 0, "", "pixel 619 200 7\npixel 630 300 7"},
};

TEST(Examples, PictureRunsShowWhatTheirPicturesAreOf) {
    for (const PictureRun& p : kPictureRuns) {
        SCOPED_TRACE(p.events);
        testing_support::TempDir dir;   // as `make pictures` lays it out: the examples beside the start script
        for (const auto& name : ExampleNames()) dir.Write(name, ReadFile(kExamples + "/" + name));
        dir.Write("start.app", ReadFile(std::string(TIVORA_SOURCE_DIR "/") + p.start));
        front::HeadlessOptions h;
        std::string error;
        std::string recipe = TIVORA_SOURCE_DIR "/docs/pictures/recipes/" + std::string(p.events);
        ASSERT_TRUE(front::ParseEvents(ReadFile(recipe), p.events, h.script, error)) << error;
        if (p.peekMs > 0) {
            front::Event peek;
            peek.timeMs = p.peekMs;
            peek.kind = front::Event::Kind::Dump;
            peek.file = "peek.json";
            auto& ev = h.script.events;
            ev.insert(std::upper_bound(ev.begin(), ev.end(), peek,
                                       [](const front::Event& a, const front::Event& b) { return a.timeMs < b.timeMs; }),
                      peek);
        }
        h.untilMs = p.untilMs;
        front::RunHeadless(h);
        expect::Outcome o;
        o.dir = dir.path();
        o.dump = front::StateDump();
        EXPECT_EQ(expect::Check("state.errorCount = 0", o), "");
        std::istringstream end(p.endChecks);
        for (std::string line; std::getline(end, line);) EXPECT_EQ(expect::Check(line, o), "") << "at the end: " << line;
        if (p.peekMs == 0) continue;
        ASSERT_EQ(expect::Check("dump peek.json", o), "");
        std::istringstream peek(p.peekChecks);
        for (std::string line; std::getline(peek, line);) EXPECT_EQ(expect::Check(line, o), "") << "peek: " << line;
    }
}

TEST(Examples, EveryCheckedExampleExists) {
    std::vector<std::string> names = ExampleNames();
    for (const auto& c : kChecks) EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end()) << c.name;
}

}  // namespace
