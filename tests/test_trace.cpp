// The trace: what scripts and input make the shell do, event by event, and how it agrees with the dumps.
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/support.h"

using json = nlohmann::json;
using namespace testing_support;

namespace {

std::vector<json> ReadTrace(const std::string& path) {
    std::vector<json> events;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
}

struct TracedRun {
    std::vector<json> events;
    std::string text;
    front::HeadlessResult result;
};

// One headless run in a fresh folder with --trace (and the event file's dumps) written there.
TracedRun RunTraced(const std::string& start, const std::string& events, int64_t untilMs,
                    const std::map<std::string, std::string>& dumps = {}, std::map<std::string, json>* read = nullptr) {
    TempDir dir;
    dir.Write("start.app", start);
    front::HeadlessOptions o;
    std::string error;
    EXPECT_TRUE(front::ParseEvents(events, "events", o.script, error)) << error;
    o.untilMs = untilMs;
    o.trace = dir.File("trace.jsonl");
    TracedRun run;
    run.result = front::RunHeadless(o);
    EXPECT_TRUE(run.result.snapshotsWritten);
    run.events = ReadTrace(o.trace);
    run.text = ReadFile(o.trace);
    if (read)
        for (const auto& [name, unused] : dumps) (*read)[name] = ReadDump(dir, name);
    return run;
}

// An event in short: its name and the fields a reader of the trace goes by.
std::string Summary(const json& e) {
    std::string s = e["event"];
    for (const char* field : {"slot", "title", "text", "item", "due", "reason", "count", "left", "top"}) {
        if (!e.contains(field)) continue;
        if (std::string(field) == "left" && e["event"] != "window-moved" && e["event"] != "menu-opened") break;
        s += " " + (e[field].is_string() ? e[field].get<std::string>() : e[field].dump());
    }
    return s;
}

// The events after the start script began, without the queue's own ones unless asked for.
std::vector<std::string> AfterStart(const std::vector<json>& events, bool commands) {
    std::vector<std::string> out;
    bool started = false;
    for (const json& e : events) {
        if (!started) {
            started = e["event"] == "command-started" && e["text"] == "READ start.app";
            continue;
        }
        std::string name = e["event"];
        if (!commands && (name == "command-queued" || name == "command-started")) continue;
        out.push_back(Summary(e));
    }
    return out;
}

struct Case {
    const char* name;
    const char* start;    // the start script's items, one a line (CR LF added)
    const char* events;   // the event file
    int64_t untilMs;
    bool commands;        // keep command-queued and command-started
    std::vector<std::string> expected;
};

std::string Script(const char* lines) {
    std::string s;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) s += line + "\r\n";
    return s;
}

}  // namespace

TEST(Trace, ScriptsAndInputGiveTheirEventsInOrder) {
    const Case cases[] = {
        {"window and line", "CREATEWINDOW Notes\nSAYIN 2 hello", "", 2000, false,
         {"window-opened 2 Notes", "window-raised 2 Notes", "line-said 2 hello"}},
        {"message and error boxes", "SAY Hi\nMSGBOX", "", 3000, false,
         {"window-opened 2 Message Box", "line-said 2 Hi", "window-raised 2 Message Box",
          "window-opened 3 RADU - Error!", "line-said 3 An application has", "line-said 3 reported a critical",
          "line-said 3 error!", "line-said 3 (generic error: 1)", "window-raised 3 RADU - Error!"}},
        // A free slot closed or minimised changes nothing, so it says nothing.
        {"minimise and close", "CREATEWINDOW Notes\nMIN 2\nMIN 2\nDEL 2\nDEL 2\nDEL 7", "", 3000, false,
         {"window-opened 2 Notes", "window-raised 2 Notes", "window-minimised 2 Notes", "window-closed 2 Notes"}},
        {"beep and the taskbar by command", "BEEP\nSHOWBAR\nHIDEBAR", "", 3000, false,
         {"beep", "taskbar-shown", "taskbar-pinned", "taskbar-unpinned", "taskbar-hidden"}},
        // The pointer's visit to a pinned bar only hands it over; leaving it hides it.
        {"the taskbar by key and pointer", "", "600 key b\n1000 mouse 300 470 0\n1100 mouse 300 100 0", 2000, false,
         {"taskbar-shown", "taskbar-pinned", "taskbar-unpinned", "taskbar-hidden"}},
        {"the queue and the commands", "CREATEWINDOW A\nNOTHING", "", 2000, true,
         {"command-queued CREATEWINDOW A NOW", "command-queued NOTHING NOW", "command-started CREATEWINDOW A",
          "window-opened 2 A", "window-raised 2 A", "command-started NOTHING"}},
        // A line that ends at the window's number asks for a negative length: one trapped error.
        {"errors", "READ missing.app\nCREATEWINDOW A\nSAYIN 2", "", 3000, false,
         // The trap's own pass runs the next command before the failure is counted.
         {"window-opened 2 A", "window-raised 2 A", "error READ missing.app 1", "window-opened 3 Message Box", "line-said 3 File not found: missing.app", "window-raised 3 Message Box",
          "error SAYIN 2 2", "line-said 2 "}},
        {"the menu: Add Window", "", "600 mouse 200 200 2\n650 mouse 200 200 0\n800 mouse 220 210 1\n850 mouse 220 210 0",
         3000, false,
         {"menu-opened 200 200", "menu-chosen Add Window", "window-opened 2 Window", "window-raised 2 Window",
          "menu-closed"}},
        // Outside the items the menu only closes.
        {"the menu closed by a click beside it", "", "600 mouse 200 200 2\n650 mouse 200 200 0\n800 mouse 400 400 1\n"
         "850 mouse 400 400 0", 3000, false, {"menu-opened 200 200", "menu-closed"}},
        {"the menu: ShutDown", "", "600 mouse 200 200 2\n650 mouse 200 200 0\n800 mouse 220 290 1\n850 mouse 220 290 0",
         8000, true,
         {"menu-opened 200 200", "menu-chosen ShutDown", "command-queued SAY Shutting down now! NOW",
          "command-queued SHUTDOWN 3", "command-started SAY Shutting down now!", "window-opened 2 Message Box",
          "line-said 2 Shutting down now!", "window-raised 2 Message Box", "menu-closed", "command-started SHUTDOWN",
          "shutdown"}},
        {"both buttons play the logo", "", "600 mouse 300 300 3\n650 mouse 300 300 0", 3000, false,
         {"logo-started", "logo-ended"}},
    };
    for (const Case& c : cases) {
        TracedRun run = RunTraced(Script(c.start), c.events, c.untilMs);
        EXPECT_EQ(AfterStart(run.events, c.commands), c.expected) << c.name;
    }
}

// The title-bar buttons, a drag, and a minimised window brought back by its taskbar button. The
// first window goes, so that Notes takes its slot and no other title bar lies under the clicks.
TEST(Trace, TitleBarButtonsDragsAndTheTaskbarSayWhatTheyDid) {
    const Case cases[] = {
        {"close", "DEL 1\nCREATEWINDOW Notes", "800 mouse 310 10 1\n850 mouse 310 10 0", 2000, false,
         {"window-closed 1 Information", "window-opened 1 Notes", "window-raised 1 Notes", "window-closed 1 Notes"}},
        {"minimise and restore", "DEL 1\nCREATEWINDOW Notes",
         "800 mouse 290 10 1\n850 mouse 290 10 0\n1500 mouse 50 470 1\n1550 mouse 50 470 0\n1700 mouse 50 100 0", 3000,
         false,
         // The click is served before the pointer's visit shows the bar.
         {"window-closed 1 Information", "window-opened 1 Notes", "window-raised 1 Notes", "window-minimised 1 Notes",
          "window-restored 1 Notes", "window-raised 1 Notes", "taskbar-shown", "taskbar-hidden"}},
        {"maximise", "DEL 1\nCREATEWINDOW Notes", "800 mouse 275 10 1\n850 mouse 275 10 0", 2000, false,
         {"window-closed 1 Information", "window-opened 1 Notes", "window-raised 1 Notes", "window-maximised 1 Notes"}},
        {"drag", "DEL 1\nCREATEWINDOW Notes", "800 mouse 100 10 1\n1200 mouse 150 60 1\n1300 mouse 150 60 0", 2000, false,
         {"window-closed 1 Information", "window-opened 1 Notes", "window-raised 1 Notes", "window-moved 1 50 50"}},
    };
    for (const Case& c : cases) {
        TracedRun run = RunTraced(Script(c.start), c.events, c.untilMs);
        EXPECT_EQ(AfterStart(run.events, c.commands), c.expected) << c.name;
    }
}

TEST(Trace, AFullQueueDropsWithAReason) {
    std::string lines;
    for (int i = 0; i < 103; i++) lines += "BEEP\n";
    TracedRun run = RunTraced(Script(lines.c_str()), "", 500);
    std::vector<std::string> dropped;
    for (const std::string& s : AfterStart(run.events, false))
        if (s.rfind("command-dropped", 0) == 0) dropped.push_back(s);
    EXPECT_EQ(dropped, std::vector<std::string>(3, "command-dropped BEEP the queue is full"));
}

// Every event carries the machine's time, never going back, and the opened window its place.
TEST(Trace, EventsAreTimedInOrderAndWindowsOpenWithTheirPlace) {
    TracedRun run = RunTraced(Script("SAY Hello"), "", 2000);
    ASSERT_FALSE(run.events.empty());
    double last = 0;
    for (const json& e : run.events) {
        ASSERT_TRUE(e["t"].is_number()) << e;
        EXPECT_GE(e["t"].get<double>(), last) << e;
        last = e["t"];
    }
    std::istringstream in(run.text);
    for (std::string line; std::getline(in, line);) EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << "t comes first: " << line;
    EXPECT_EQ(run.events.front(), json::parse(R"({"t":0,"event":"window-opened","slot":1,"title":"Information",
        "left":1,"top":1,"width":320,"height":150})"));
    bool seen = false;
    for (const json& e : run.events)
        if (e["event"] == "window-opened" && e["title"] == "Message Box") {
            seen = true;
            EXPECT_EQ(e["left"], 320 - (8 * 5 / 2 + 20));
            EXPECT_EQ(e["width"], 8 * 5 + 20);
            EXPECT_EQ(e["top"], 100);
            EXPECT_EQ(e["height"], 50);
        }
    EXPECT_TRUE(seen);
}

namespace {

// The shell as a reader of the trace alone would know it.
struct Known {
    std::map<int, std::string> titles;
    std::set<int> minimised;
    std::map<int, int> lines;
    bool menuOpen = false;
    bool taskbarShown = false, taskbarPinned = false;
    double errors = 0;
};

void Apply(Known& k, const json& e) {
    const std::string name = e["event"];
    const int slot = e.value("slot", 0);
    if (name == "window-opened") k.titles[slot] = e["title"];
    if (name == "window-closed") {
        k.titles.erase(slot);
        k.minimised.erase(slot);
        k.lines.erase(slot);
    }
    if (name == "window-minimised") k.minimised.insert(slot);
    if (name == "window-restored") k.minimised.erase(slot);
    if (name == "line-said") k.lines[slot]++;
    if (name == "menu-opened") k.menuOpen = true;
    if (name == "menu-closed") k.menuOpen = false;
    if (name == "taskbar-shown") k.taskbarShown = true;
    if (name == "taskbar-hidden") k.taskbarShown = false;
    if (name == "taskbar-pinned") k.taskbarPinned = true;
    if (name == "taskbar-unpinned") k.taskbarPinned = false;
    if (name == "error") k.errors = e["count"];
}

void ExpectAgrees(const Known& k, const json& dump, const std::string& at) {
    std::map<int, std::string> titles;
    std::set<int> minimised;
    for (int s = 1; s <= 10; s++) {
        const json& w = dump["windows"][s - 1];
        if (w["layer"] == 0) continue;
        titles[s] = w["title"];
        if (w["shown"] != 1) minimised.insert(s);
    }
    std::map<int, int> lines;
    for (const json& l : dump["lines"])
        if (l["owner"] != 0) lines[l["owner"].get<int>()]++;
    EXPECT_EQ(k.titles, titles) << at;
    EXPECT_EQ(k.minimised, minimised) << at;
    EXPECT_EQ(k.lines, lines) << at;
    EXPECT_EQ(k.menuOpen, dump["state"]["menuOpen"] == 1) << at;
    EXPECT_EQ(k.taskbarShown, dump["state"]["taskbarState"] != 0) << at;
    EXPECT_EQ(k.taskbarPinned, dump["state"]["taskbarState"] == 2) << at;
    EXPECT_EQ(k.errors, dump["state"]["errorCount"]) << at;
}

}  // namespace

// Dumps taken at quiet moments of one busy run: the trace up to each says what the dump holds.
TEST(Trace, NeverDisagreesWithTheDumpsOfTheSameRun) {
    const std::string start = Script("CREATEWINDOW Notes\nSAYIN 2 one\nSAYIN 2 two\nSAY Hi\nMSGBOX\nMIN 2\nSHOWBAR\n"
                                     "READ missing.app\nCREATEWINDOW Other\nDEL 3");
    const std::map<std::string, std::string> dumps = {
        {"a.json", "4000"}, {"b.json", "5000"}, {"c.json", "6000"}, {"d.json", "7000"}, {"e.json", "8000"}};
    const std::string events =
        "4000 dump a.json\n"
        "4200 mouse 200 200 2\n4250 mouse 200 200 0\n"
        "5000 dump b.json\n"
        "5200 mouse 220 210 1\n5250 mouse 220 210 0\n"
        "6000 dump c.json\n"
        "6200 mouse 150 470 1\n6250 mouse 150 470 0\n6400 mouse 300 100 0\n"
        "7000 dump d.json\n"
        "7200 mouse 160 20 1\n7250 mouse 160 20 0\n"
        "8000 dump e.json\n";
    std::map<std::string, json> read;
    TracedRun run = RunTraced(start, events, 9000, dumps, &read);
    for (const auto& [name, when] : dumps) {
        const double t = std::stod(when);
        Known k;
        for (const json& e : run.events) {
            ASSERT_FALSE(e["t"] >= t && e["t"] < t + 1) << name << " is no quiet moment: " << e;
            if (e["t"] < t) Apply(k, e);
        }
        ExpectAgrees(k, read[name], name);
    }
    // The run did what the dumps are meant to tell apart: a menu, a window added, one restored.
    Known end;
    for (const json& e : run.events) Apply(end, e);
    EXPECT_GE(end.titles.size(), 4u);
    EXPECT_GE(end.errors, 1);
}

TEST(Trace, TheOptionWritesToStandardOutputAndIsCheckedAsEveryOutput) {
    TempDir dir;
    dir.Write("start.app", "BEEP\r\n");
    ExeResult out = RunExe({"--headless", "--until", "1000", "--trace", "-"}, dir.path());
    ASSERT_EQ(out.exitCode, 0) << out.err;
    std::vector<std::string> names;
    std::istringstream in(out.out);
    for (std::string line; std::getline(in, line);) names.push_back(json::parse(line)["event"]);
    EXPECT_NE(std::find(names.begin(), names.end(), "beep"), names.end());

    ExeResult same = RunExe({"--headless", "--until", "100", "--trace", "x.json", "--dump", "x.json"}, dir.path());
    EXPECT_EQ(same.exitCode, 2);
    EXPECT_NE(same.err.find("--trace"), std::string::npos) << same.err;
    ExeResult folder = RunExe({"--headless", "--until", "100", "--trace", "."}, dir.path());
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
    ExeResult empty = RunExe({"--headless", "--trace", ""}, dir.path());
    EXPECT_EQ(empty.exitCode, 2) << empty.err;
}
