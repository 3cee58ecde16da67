// The headless runner as users and tools drive it: options, event files, screenshots and dumps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

#include "base/state.h"
#include "front/core/events.h"
#include "pc/machine.h"
#include "support/support.h"

using namespace testing_support;
using nlohmann::json;

namespace {

// The sample also mixes line ends, leaves the last line without one and puts two events at the
// same time, which is allowed; they keep their order in the file.
TEST(EventFile, ParsesEveryKindWithCommentsAndBlankLines) {
    front::EventScript s;
    std::string error;
    ASSERT_TRUE(front::ParseEvents("clock 23:59:58.50\n# comment\n\n100 mouse -5 700 3  # trailing\r\n"
                                   "100 key b\n250 screenshot a.png\n250 dump a.json\n300 quit",
                                   "e.txt", s, error))
        << error;
    ASSERT_EQ(s.events.size(), 5u);
    // 23 * 3600 + 59 * 60 + 58.5 = 86398.5 seconds since midnight. The clock line is no event, so
    // five events remain.
    EXPECT_DOUBLE_EQ(*s.clockSeconds, 86398.5);
    // The parser keeps positions outside the 640 by 480 screen as written; limiting them is left
    // to the run, as the 700, -20 event further down shows.
    EXPECT_EQ(s.events[0].x, -5);
    EXPECT_EQ(s.events[0].y, 700);
    EXPECT_EQ(s.events[0].buttons, 3);
    EXPECT_EQ(s.events[1].key, 'b');
    EXPECT_EQ(s.events[2].file, "a.png");
    EXPECT_EQ(s.events[3].kind, front::Event::Kind::Dump);
    EXPECT_EQ(s.events[4].timeMs, 300);
}

// A command takes the rest of its line, "#" included; a key may be written by its code.
TEST(EventFile, CommandsKeepTheirHashAndKeysTakeCodes) {
    front::EventScript s;
    std::string error;
    ASSERT_TRUE(front::ParseEvents("5 command SAY a, b # c  \r\n6\tcommand\t# all of it\n7 key 0x23\n7 key 0x00 0x48\n"
                                   "# 8 command SAY not run: a comment line\n",
                                   "e.txt", s, error))
        << error;
    ASSERT_EQ(s.events.size(), 4u) << "the last line is a comment";
    // The two trailing spaces belong to the command, but the CR of the line end does not.
    EXPECT_EQ(s.events[0].command, "SAY a, b # c  ");
    EXPECT_EQ(s.events[1].command, "# all of it");
    // 0x23 is the code of "#".
    EXPECT_EQ(s.events[2].key, '#');
    EXPECT_EQ(s.events[2].keyLength, 1);
    // Two codes on one line make a single key event of length 2, with the second code in
    // keySecond.
    EXPECT_EQ(s.events[3].keyLength, 2);
    EXPECT_EQ(s.events[3].keySecond, 0x48);
}

TEST(EventFile, BadLinesAreNamedWithFileAndLine) {
    struct Case { std::string text; const char* message; };
    const Case cases[] = {
        {"100 mouse 1 2\n", "e.txt:1: expected: T mouse X Y B"},
        {"# ok\n100 mouse 1 2 8\n", "e.txt:2: mouse button mask must be 0 to 7"},
        {"100 mouse 40000 2 0\n", "e.txt:1: mouse position must be signed 16-bit whole numbers"},
        {"200 quit\n100 quit\n", "e.txt:2: time 100 is earlier than the event before it"},
        {"-1 quit\n", "e.txt:1: bad time '-1', expected whole milliseconds"},
        {"1.5 quit\n", "e.txt:1: bad time '1.5', expected whole milliseconds"},
        {"100 key ab\n", "e.txt:1: expected: T key C, with C one printable character, or T key 0xHH [0xHH]"},
        {"100 key 0x1\n", "e.txt:1: expected: T key C, with C one printable character, or T key 0xHH [0xHH]"},
        {"100 key 0x41 0x42 0x43\n", "e.txt:1: expected: T key C, with C one printable character, or T key 0xHH [0xHH]"},
        {"100 command\n", "e.txt:1: expected: T command TEXT"},
        {"100 command   \n", "e.txt:1: expected: T command TEXT"},
        {"100 command#SAY\n", "e.txt:1: expected: T command TEXT"},
        {"100 jump\n", "e.txt:1: unknown event 'jump' (mouse, key, command, screenshot, dump, save-state, quit)"},
        {"100 commands x\n", "e.txt:1: unknown event 'commands' (mouse, key, command, screenshot, dump, save-state, quit)"},
        {"100 quit\n" + std::string(front::kMaxEventLine + 1, 'x') + "\n", "e.txt:2: line longer than 65536 characters"},
        {"100\n", "e.txt:1: missing event kind after the time"},
        {"100 quit\nclock 12:00:00\n", "e.txt:2: a clock line must come first, once"},
        {"clock 24:00:00\n", "e.txt:1: bad clock time '24:00:00', expected HH:MM:SS[.hh]"},
        {"100 screenshot\n", "e.txt:1: expected: T screenshot FILE"},
    };
    for (const Case& c : cases) {
        front::EventScript s;
        std::string error;
        EXPECT_FALSE(front::ParseEvents(c.text, "e.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

// The folder has no start.app, and the run must still succeed. The picture and the dump are both
// taken from the one run of 2000 ms.
TEST(Headless, EmptyFolderRunWritesAPictureAndADump) {
    TempDir dir;
    ExeResult r = RunExe({"--headless", "--until", "2000", "--screenshot", "s.png", "--dump", "d.json"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = ReadPng(dir.File("s.png"));
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    EXPECT_TRUE(p.paletteIsMachine);
    EXPECT_EQ(p.At(600, 300), 1) << "blue desktop";
    // The bottom right pixel, so the desktop is known to fill the picture to its edges.
    EXPECT_EQ(p.At(639, 479), 1);

    json d = json::parse(ReadFile(dir.File("d.json")));
    EXPECT_EQ(d["time"], 2000);
    EXPECT_EQ(d["ended"], false);
    EXPECT_EQ(d["screenMode"], "graphics");
    EXPECT_EQ(d["pointerCounter"], 0);
    EXPECT_EQ(d["beeps"], 0);
    EXPECT_EQ(d["textColour"].is_number(), true);
    // Tools read these keys by name, so renaming one in the dump fails here even if its value is
    // unchanged.
    for (const char* k : {"maxX", "maxY", "mouseX", "mouseY", "mouseButtons", "activeWindow", "taskbarState",
                          "taskbarSlots", "secondsCounter", "lastTick", "menuOpen", "menuX", "menuY",
                          "fileErrorFlag", "errorCount", "queueCount"})
        EXPECT_TRUE(d["state"].contains(k)) << k;
    // One more than the last pixel column, 639; a pointer pushed too far right also stops at 640.
    EXPECT_EQ(d["state"]["maxX"], 640);
    // The pointer starts in the middle: 640 / 2.
    EXPECT_EQ(d["state"]["mouseX"], 320);
    EXPECT_EQ(d["state"]["taskbarSlots"].size(), 10u);
    // Asserted before entry 0 is read below; the count is that of the window slots, whether or not
    // they are in use.
    ASSERT_EQ(d["windows"].size(), 10u);
    for (const char* k : {"left", "top", "height", "width", "layer", "shown", "title", "nextLineY"})
        EXPECT_TRUE(d["windows"][0].contains(k)) << k;
    ASSERT_EQ(d["lines"].size(), 50u);
    for (const char* k : {"dx", "dy", "colour", "text", "owner"}) EXPECT_TRUE(d["lines"][0].contains(k)) << k;
    // The dumped queue must hold exactly as many entries as the counter claims.
    EXPECT_EQ(d["queue"].size(), d["state"]["queueCount"].get<size_t>());
}

// Exit code 2 stands for a call that is wrong in itself, as opposed to 1 for a run that could not
// deliver an output. Only part of each message is looked for, which leaves the option parser free
// in its wording.
TEST(Headless, BadOptionsAndEventFilesExitTwoWithOneLine) {
    TempDir dir;
    // Serves twice: as an event file with a fault in its second line, and as an existing file that
    // lets the case with two names fail on the second.
    dir.Write("bad.txt", "10 mouse 1 2 3\n20 fly\n");
    struct Case { std::vector<std::string> args; std::string message; };
    const std::vector<Case> cases = {
        {{"--headless", "--until", "soon"}, "--until"},
        {{"--headless", "--until", "-5"}, "--until"},
        {{"--headless", "--clock", "25:00:00"}, "--clock: bad time '25:00:00'"},
        {{"--headless", "--frobnicate"}, "frobnicate"},
        {{"--headless", "--events", "bad.txt"}, "bad.txt:2: unknown event 'fly'"},
        {{"--headless", "--events", "none.txt"}, "none.txt: cannot read the event file"},
        {{"--headless", "none.app"}, "none.app: No such file or directory"},
        {{"--headless", "/dev/null"}, "/dev/null: is neither a script file nor a folder"},
        {{"--headless", "bad.txt", "none.app"}, "none.app"},
        {{"--headless", "--windowed"}, "for the window"},
        {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
    };
    for (const Case& c : cases) {
        ExeResult r = RunExe(c.args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly one line end means the user sees one line, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The script named is the start script and reads the files beside its real self; a folder
// named is where the shell starts; without either, the current folder's start.app.
TEST(Headless, AScriptOrFolderNamedIsWhereTheShellStarts) {
    // The two start.app files and demo.app open different windows, so the titles in the dump tell
    // which script ran. "Message Box" is expected only where demo.app reads other.app, which
    // exists only in sub. The link in the outer folder therefore proves that files are looked up
    // beside the link's target, not beside the link.
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    dir.Write("start.app", "MSGBOX\r\n");
    dir.Write("sub/start.app", "CREATEWINDOW Folder\r\n");
    dir.Write("sub/demo.app", "CREATEWINDOW Notes\r\nREAD other.app\r\n");
    dir.Write("sub/other.app", "SAY Hi\r\n");
    // A relative link target is resolved from the folder holding the link, so it leads to
    // sub/demo.app wherever the temporary folder lies.
    std::filesystem::create_symlink("sub/demo.app", dir.File("link.app"));
    struct Case { std::string argument; std::set<std::string> titles; };
    const Case cases[] = {
        {"sub/demo.app", {"Information", "Notes", "Message Box"}},
        {"link.app", {"Information", "Notes", "Message Box"}},
        {"sub", {"Information", "Folder"}},
        {"", {"Information", "RADU - Error!"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--until", "2000", "--dump", "d.json"};
        // An empty string stands for no argument at all; passing it on would hand the program an
        // empty name.
        if (!c.argument.empty()) args.push_back(c.argument);
        ExeResult r = RunExe(args, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::set<std::string> titles;
        json dump = json::parse(ReadFile(dir.File("d.json")));
        // Slots without a title are skipped, and the set ignores order and repeats, but an
        // unexpected extra title still fails the comparison.
        for (const auto& w : dump["windows"])
            if (!w["title"].get<std::string>().empty()) titles.insert(w["title"]);
        EXPECT_EQ(titles, c.titles) << c.argument;
    }
}

// A working folder whose full name is longer than the system opens (PATH_MAX) is still
// where the shell starts, named or not: its names stay relative to it.
TEST(Headless, AWorkingFolderDeeperThanPathMaxIsWhereTheShellStarts) {
    TempDir dir;
    const std::string part(250, 'd');
    std::string into = "cd '" + dir.path() + "'";
    for (int i = 0; i < 20; i++) into += " && mkdir -p " + part + " && cd -P " + part;   // 5,000 bytes deep
    ExeResult made = RunShellLine(into + " && printf 'CREATEWINDOW Deep\\r\\nREAD other.app\\r\\n' >demo.app"
                                         " && printf 'SAY Hi\\r\\n' >other.app && cp demo.app start.app"
                                         " && ln -s demo.app link.app && pwd | wc -c", dir.File(".err"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_GT(std::stoi(made.out), PATH_MAX);
    for (const char* argument : {"", ".", "start.app", "demo.app", "link.app"}) {
        SCOPED_TRACE(argument);
        ExeResult r = RunShellLine(into + " && '" TIVORA_EXE "' --headless --until 2000 --dump - " + argument + " 2>'" +
                                       dir.File(".err") + "'",
                                   dir.File(".err"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::set<std::string> titles;
        const json dump = json::parse(r.out);
        for (const auto& w : dump["windows"])
            if (!w["title"].get<std::string>().empty()) titles.insert(w["title"]);
        EXPECT_EQ(titles, (std::set<std::string>{"Information", "Deep", "Message Box"}));
    }
    // The tree is deeper than a path can name, so only a walk from folder to folder removes it.
    RunShellLine("cd '" + dir.path() + "' && rm -rf " + part, dir.File(".err"));
}

TEST(Headless, HelpAndVersion) {
    TempDir dir;
    ExeResult help = RunExe({"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    for (const char* o : {"--headless", "--events", "--clock", "--until", "--screenshot", "--dump", "--version"})
        EXPECT_NE(help.out.find(o), std::string::npos) << o;
    // Each argument says what it is: every file is a FILE, and no option takes a bare TEXT.
    for (const char* o : {"--events FILE", "--screenshot FILE", "--dump FILE", "--gif FILE", "--record FILE",
                          "--commands FILE", "--check FILE", "--clock TIME"})
        EXPECT_NE(help.out.find(o), std::string::npos) << o;
    EXPECT_FALSE(std::regex_search(help.out, std::regex("\n  --[a-z-]+ TEXT"))) << help.out;
    ExeResult version = RunExe({"--version"}, dir.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("tivora"), std::string::npos);
}

// The texts that could not be written are a failure (a full disk); a reader that stops
// early is not.
TEST(Headless, HelpAndVersionThatCannotBeWrittenAreAFailure) {
    TempDir dir;
    const std::string errFile = dir.File(".err");
    for (std::string option : {"--help", "--version"}) {
        ExeResult full = RunShellLine("'" TIVORA_EXE "' " + option + " >/dev/full 2>'" + errFile + "'", errFile);
        EXPECT_EQ(full.exitCode, 1) << option;
        EXPECT_EQ(full.err, "tivora: " + option + ": the text could not be written to standard output: " +
                                std::strerror(ENOSPC) + "\n");
        // The reader closes its end at once; the program's status comes back on descriptor 3.
        ExeResult closed = RunShellLine("st=$(exec 3>&1; { sleep 0.2; '" TIVORA_EXE "' " + option + " 2>'" + errFile +
                                            "'; echo $? >&3; } | (exec 0<&-)); exit ${st:-99}",
                                        errFile);
        EXPECT_EQ(closed.exitCode, 0) << option;
        EXPECT_EQ(closed.err, "") << option;
        // Closed before the start, it took nothing at all.
        ExeResult none = RunShellLine("'" TIVORA_EXE "' " + option + " >&- 2>'" + errFile + "'", errFile);
        EXPECT_EQ(none.exitCode, 1) << option;
        EXPECT_EQ(none.err, "tivora: " + option + ": the text could not be written to standard output: standard output is not open\n");
    }
}

// Follows one event file through a whole run: the pointer is moved at 400 ms and looked at by the
// snapshots at 450 ms, moved again at 700 ms, and the final dump is written when the quit at 800
// ms ends the run.
TEST(Headless, EventsTakeEffectAtTheirTimeAndSnapshotsAreWritten) {
    TempDir dir;
    dir.Write("start.app", "");   // no message box animation in the way of the timings
    dir.Write("e.txt",
              "clock 08:00:00\n"
              "400 mouse 700 -20 0\n"   // after the start-up animation
              "450 dump early.json\n"
              "450 screenshot early.png\n"
              "700 mouse 10 20 0\n"
              "800 quit\n"
              "900 dump never.json\n");
    ExeResult r = RunExe({"--headless", "--events", "e.txt", "--dump", "end.json"}, dir.path());
    // The dump event after the quit is never reached, and the run says so.
    ASSERT_EQ(r.exitCode, 1) << r.err;
    // A quit does not excuse the output events after it: the run names the file it owes with its
    // line, 7, and exits with 1, yet the other outputs are written.
    EXPECT_EQ(r.err, "tivora: dump event at e.txt:7 (900 ms) comes after the run's end at 800 ms; never.json was not "
                     "written\n");
    json early = json::parse(ReadFile(dir.File("early.json")));
    EXPECT_EQ(early["time"], 450);
    // The event asked for 700, -20; the position is held to the range from 0 to maxX, giving 640,
    // 0.
    EXPECT_EQ(early["state"]["mouseX"], 640);
    EXPECT_EQ(early["state"]["mouseY"], 0);
    EXPECT_EQ(ReadPng(dir.File("early.png")).width, 640);
    json end = json::parse(ReadFile(dir.File("end.json")));
    EXPECT_EQ(end["time"], 800);
    EXPECT_EQ(end["state"]["mouseX"], 10);
    EXPECT_EQ(end["state"]["mouseY"], 20);
    EXPECT_GE(end["state"]["lastTick"].get<double>(), 8 * 3600.0) << "the clock line set the time of day";
    // Eight o'clock is 28800 seconds, and a run of 800 ms cannot carry the clock past 28801.
    EXPECT_LT(end["state"]["lastTick"].get<double>(), 8 * 3600.0 + 1);
    EXPECT_TRUE(ReadFile(dir.File("never.json")).empty());

    // The same event file again, so the exit code is 1 for the same unreached dump; only the time
    // of day differs, now at least 21 * 3600 = 75600.
    ExeResult r2 = RunExe({"--headless", "--events", "e.txt", "--clock", "21:00:00", "--dump", "end.json"}, dir.path());
    ASSERT_EQ(r2.exitCode, 1) << r2.err;
    end = json::parse(ReadFile(dir.File("end.json")));
    EXPECT_GE(end["state"]["lastTick"].get<double>(), 21 * 3600.0) << "--clock wins over the clock line";
}

TEST(Headless, OnlyALowerCaseBPinsTheTaskbar) {
    struct Case { const char* events; float state; };
    // The last case sends B first and b afterwards, showing that the capital neither pins the
    // taskbar nor stops the small letter from doing so.
    const Case cases[] = {{"400 key B\n", 0}, {"400 key a\n", 0}, {"400 key B\n500 key b\n", 2}};
    for (const Case& c : cases) {
        HeadlessRun run;
        run.files["start.app"] = "";
        run.events = c.events;
        // Runs the shell inside the test process, which is why its global desk state can be read
        // directly afterwards, without a dump.
        RunInProcess(run);
        EXPECT_EQ(desk.taskbarState, c.state) << c.events;
    }
}

}  // namespace

namespace {

// Three runs tell the limits apart. A quit at 15000 ms is reached, although a run without one
// stops at 10000 ms; an explicit --until of 3000 wins over the later quit. Unlike a dump event, a
// quit or mouse event beyond the end leaves the exit code at 0.
TEST(Headless, AQuitEventLiftsTheDefaultTimeLimit) {
    TempDir dir;
    dir.Write("start.app", "");
    dir.Write("quit.txt", "15000 quit\n");
    dir.Write("none.txt", "15000 mouse 1 1 0\n");
    ASSERT_EQ(RunExe({"--headless", "--events", "quit.txt", "--dump", "q.json"}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunExe({"--headless", "--events", "none.txt", "--dump", "n.json"}, dir.path()).exitCode, 0);
    ASSERT_EQ(RunExe({"--headless", "--events", "quit.txt", "--until", "3000", "--dump", "u.json"}, dir.path()).exitCode, 0);
    EXPECT_EQ(json::parse(ReadFile(dir.File("q.json")))["time"], 15000);
    EXPECT_EQ(json::parse(ReadFile(dir.File("n.json")))["time"], 10000);
    EXPECT_EQ(json::parse(ReadFile(dir.File("u.json")))["time"], 3000);
}

}  // namespace

namespace {

// Exit code 2 puts a missing output folder with the faulty options, unlike the 1 of a run that
// misses an output on its way. The three options must share one wording that names the option, the
// path as given and the folder that is missing.
TEST(Headless, OutputThatCannotBeWrittenFailsTheRunBeforeItStarts) {
    TempDir dir;
    dir.Write("start.app", "");
    for (const char* option : {"--screenshot", "--dump", "--gif"}) {
        ExeResult r = RunExe({"--headless", "--until", "500", option, "no/such/folder/out"}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_EQ(r.err, std::string("tivora: ") + option +
                             " no/such/folder/out: cannot be written in no/such/folder: No such file or directory\n");
    }
}

}  // namespace
