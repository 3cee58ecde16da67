// The script checker: its items against the shell's reader, a table of traps with their places and exit codes,
// its dry run held against real headless runs, and the command line a pipeline relies on.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/state.h"
#include "commands/commands.h"
#include "checker/check.h"
#include "checker/check_cli.h"
#include "checker/items.h"
#include "front/host/snapshot.h"
#include "front/headless/headless.h"
#include "pc/disk.h"
#include "pc/machine.h"
#include "pc/sanitized.h"
#include "support/expect.h"
#include "support/settled.h"
#include "support/support.h"
#include "windows/windows.h"

namespace {

namespace fs = std::filesystem;
using front::check::RunCheck;
using testing_support::ExampleNames;
using testing_support::ReadFile;
using testing_support::TempDir;

// Holds the script checker against the shell itself. SplitItems is compared with what ReadScript
// queues, a table of small script folders with the lines and exit code of RunCheck, and the state
// and screen after CheckScript's dry run with those of a headless run of the same files. Files go
// into a TempDir, which is also the current folder, so scripts are named without a path. The dry
// run and the headless run use the same global machine and desk, so what the first leaves must be
// copied before the second starts.
const std::string kExamples = TIVORA_SOURCE_DIR "/examples";

// Every line gets CR LF, the last one too, because a line feed alone does not end a command.
// Lines({"BEEP", "SAY x"}) gives "BEEP\r\nSAY x\r\n".
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

// A text with NUL bytes in it, whole.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // N counts the NUL that closes the literal, so it is taken off: "S\0A" has N = 4 and gives 3
    // bytes. Without a length the string would stop at the first NUL and hold 1.
    return std::string(text, N - 1);
}

// Adds no line end of its own, unlike Lines, so callers write "\r\n" into the line.
std::string Repeat(const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; i++) text += line;
    return text;
}

// A name ending in "/" is a folder; a content "-> TARGET" makes a symbolic link.
void WriteFiles(const TempDir& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, content] : files) {
        if (name.back() == '/') fs::create_directory(dir.File(name));
        else if (content.rfind("-> ", 0) == 0) fs::create_symlink(content.substr(3), dir.File(name));
        else dir.Write(name, content);
    }
}

struct CliRun {
    int exit = -1;
    std::string out, err;
};

CliRun Check(const std::vector<std::string>& files, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    CliRun r;
    front::check::ReportOptions all;
    all.verbose = true;
    r.exit = RunCheck(files, in, out, err, all);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The finding lines of the checker's output, without the source line and caret under each.
std::vector<std::string> OutputLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("      | ", 0) != 0 && !(l.size() > 7 && l.compare(5, 3, " | ") == 0)) lines.push_back(l);
    return lines;
}

// What the reader queues, read back from the queue after the shell's own ReadScript.
std::vector<std::string> QueuedByTheShell(const std::string& script) {
    TempDir dir;
    dir.Write("s.app", script);
    // The reset comes first so that commands from an earlier case do not mix with this one's. No
    // pass of the shell follows ReadScript, so its commands still wait at places 1 to queueCount
    // when they are copied. The queue has 100 places, so a case must stay below that to be
    // compared whole.
    testing_support::ResetForUnitTest();
    ReadScript("s.app");
    std::vector<std::string> queued;
    for (int i = 1; i <= desk.queueCount; i++) queued.push_back(QueueSlot(i)->command.Get());
    return queued;
}

// No expected items are written down: the shell's reader is the reference, so a new case needs
// only its script text. Both the number of items and their order must agree, empty items included.
TEST(CheckItems, SplitLikeTheShellsReader) {
    const std::string cases[] = {
        "BEEP\r\nSAY Hello, world\r\n",
        "CREATEWINDOW A\nSAYIN 2 x\n",                 // line feeds alone run the lines together
        "BEEP\rSAY a\r",                               // a carriage return alone ends the line
        "\"SAY a, b\" c\r\n\"a\"\n",                   // a closing quote, more on the line; a quote, then a line feed
        "\"unclosed\r\nBEEP\r\n",
        "   BEEP  ,  , x,\r\n\r\n\t BEEP\r\n",        // blanks and tabs before items, empty items, a last comma
        Bytes("S\0A\0Y\0 x\0\r\0\n"),                // NULs dropped
        "SAY " + std::string(300, 'x') + "   \r\n",    // cut at 255
        std::string(250, 'a') + std::string(10, ' ') + "b\r\n",
        "\"" + std::string(254, 'a') + "     b\"",
        "\"a\"  ,b\r\n\"c\"\r",
        "",
    };
    for (const std::string& script : cases) {
        // The trace shows at most 40 characters, with CR, LF and NUL escaped, so a failing case
        // can be told from its neighbours without hundreds of x's.
        SCOPED_TRACE(testing::PrintToString(script.substr(0, 40)));
        std::vector<std::string> mine;
        // An item may end in blanks that the queued command lacks, so they are trimmed before
        // comparing. For 250 letters, ten blanks and a "b", the first 255 characters end in five
        // blanks, which leaves the 250 letters on both sides.
        for (const auto& item : front::check::SplitItems(script)) mine.push_back(std::string(TrimTrailingBlanks(item.text)));
        EXPECT_EQ(mine, QueuedByTheShell(script));
    }
}

// A trap: the scripts of a folder (start.app first), the lines the checker prints (each
// line's beginning, all of them, in order), its exit code, and what a real headless run
// of start.app shows (check lines of tests/support/expect.h).
struct Trap {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> findings;
    // 1 as soon as one finding is a warning; 0 when there are none or only notes.
    int exit;
    // One check per line, split at "\n"; each is tried even when an earlier one fails.
    std::string real = "";
    // Must be set where the dry run is cut short, as for scripts that read themselves without end.
    // The settled states are then not compared, and only the checks in real speak for the real
    // run.
    int64_t realMs = 0;   // 0: a second past the dry run's end, which is then the whole run
};

const std::string kTenWindows = Repeat("CREATEWINDOW W\r\n", 9);   // with the Information window, all ten slots

const Trap kTraps[] = {
    {"a clean script", {{"start.app", Lines({"CREATEWINDOW Notes", "SAYIN 2 Hello", "\"SAY Hi, you\"", "SAY Hi,BEEP"})}},
     {}, 0, "lines \"Notes\" \"Hello\"\nbox \"Hi, you\"\nbox \"Hi\"\nbeeps = 1"},
    {"line feeds alone", {{"start.app", "CREATEWINDOW Notes\nSAYIN 2 Hello\n"}},
     {"start.app:1:19: warning: this line ends with a line feed alone: the shell does not end a command there, so "
      "lines 1 to 2 run together as one, \"CREATEWINDOW NotesSAYIN 2 Hello\"; save the file with CR LF line ends"},
     1, "window \"NotesSAYIN 2 Hello\" layer 1\nwindows 2"},
    {"a comma in a text", {{"start.app", Lines({"SAY Hello, world", "SAY Bye,"})}},
     {"start.app:1:10: warning: the comma ends the command: SAY shows \"Hello\", and \"world\" becomes a line of its "
      "own, ignored; to keep the comma, put the whole line in double quotes: \"SAY Hello, world\"",
      "start.app:2:8: warning: the comma ends the command: SAY shows \"Bye\", and the comma is lost"},
     1, "box \"Hello\"\nbox \"Bye\"\nno box \"Hello, world\""},
    {"quotes", {{"start.app", Lines({"\"SAY a, b\" c", "SAY \"x, y\"", "\" BEEP\"", "\"SAY open", "BEEP"})}},
     {"start.app:1:12: warning: \"c\" after the closing quote is a line of its own",
      "start.app:2:7: warning: the comma ends the command: SAY shows \"\"x\", and \"y\"\" becomes a line of its own, "
      "ignored; a command cannot hold both a comma and a double quote",
      "start.app:3:2: warning: the blank before BEEP stays part of the command",
      "start.app:4:1: warning: this double quote never closes, so the rest of the file, to line 5"},
     1, "box \"a, b\"\nbox \"\\\"x\"\nbeeps = 0"},
    {"keyword forms", {{"start.app", Lines({"say hello", "SAYN 2 Hi", "CREATWINDOW Notes", "BEEP now", "SAY\tHi", "BEEP\t",
                                            "SAYHello", "MIN3", "\tBEEP", "SAY", "SHOWBARS"})}},
     {"start.app:1:1: warning: keywords are upper case: \"say\" is no command; write \"SAY hello\"",
      "start.app:2:1: warning: \"SAYN\" is no keyword: did you mean SAYIN? (\"SAYIN 2 Hi\")",
      "start.app:3:1: warning: \"CREATWINDOW\" is no keyword: did you mean CREATEWINDOW?",
      "start.app:4:5: warning: BEEP takes nothing after it",
      "start.app:5:4: warning: a tab after SAY: the keyword must be followed by a blank",
      "start.app:6:5: warning: a tab after BEEP: the line must be BEEP alone",
      "start.app:7:4: warning: a blank is missing after SAY: this is no command; write \"SAY Hello\"",
      "start.app:8:4: warning: a blank is missing after MIN: this is no command; write \"MIN 3\"",
      "start.app:9:1: warning: a tab before BEEP stays part of the command",
      "start.app:10:1: warning: SAY needs a text after it: alone it is no command",
      "start.app:11:1: warning: \"SHOWBARS\" is no keyword: did you mean SHOWBAR?"},
     1, "windows 1\nbeeps = 0\nstate.taskbarState = 0"},
    {"prose is a note", {{"start.app", Lines({"# a note, with a comma", "Notes for later", "", "BEEP, twice"})}},
     {"start.app:1:1: note: no command: the shell ignores this line, as it would a comment",
      "start.app:2:1: note: no command", "start.app:4:5: note: only \"BEEP\" runs: \"twice\""},
     0, "beeps = 1"},
    {"a note cut by a comma", {{"start.app", Lines({"# first make a sound, BEEP"})}},
     {"start.app:1:21: warning: the comma ends this line's note: \"BEEP\" after it runs as a command"}, 1, "beeps = 1"},
    {"SAYIN's one digit", {{"start.app", Lines({"SAYIN 12 x", "SAYIN 10 y", "SAYIN 1two", "SAYIN 0 z", "SAYIN x y",
                                                "SAYIN  1 w", "SAYIN 1"})}},
     {"start.app:1:8: warning: SAYIN takes a single digit: this writes \" x\" into window 1, the \"2\" skipped",
      "start.app:2:1: warning: window 1 (\"Information\") is 150 pixels high, and this line goes 143 pixels below its "
      "top: it is drawn across the window's bottom edge",
      "start.app:2:8: warning: SAYIN takes a single digit: this writes \" y\" into window 1, the \"0\" skipped; a window "
      "in slot 10 cannot be written to by SAYIN",
      "start.app:3:1: warning: window 1 (\"Information\") is 150 pixels high, and this line goes 163 pixels below its "
      "top: it is drawn below",
      "start.app:3:8: warning: the character after the window digit is skipped whatever it is: this writes \"wo\"",
      "start.app:4:7: warning: SAYIN 0 names no window", "start.app:5:7: warning: SAYIN reads its window from the one "
      "character after \"SAYIN \", here \"x\"",
      "start.app:6:7: warning: SAYIN reads its window from the one character right after \"SAYIN \", here a blank: "
      "nothing is added; write \"SAYIN 1 w\"",
      "start.app:7:1: warning: window 1 (\"Information\") is 150 pixels high, and this line goes 183",
      "start.app:7:7: warning: SAYIN 1 without a text adds an empty line to window 1, and the error trap runs once"},
     1, "lines 1 \"This is TIVORa III\" \"====================\" \" - Lightning fast text display\" \" - 3d look and "
        "feel\" \" - Fast and reliable\" \" x\" \" y\" \"wo\" \"\"\nstate.errorCount = 1"},
    {"MIN and DEL numbers", {{"start.app", Lines({"MIN", "DEL 11", "MIN x", "DEL 0", "MIN 1.5 x", "DEL 3 4"})}},
     {"start.app:1:1: warning: MIN needs a window number after it",
      "start.app:2:5: warning: there is no window slot 11 (slots are 1 to 10): nothing happens",
      "start.app:3:5: warning: MIN reads a window number, and \"x\" has none",
      "start.app:4:5: warning: there is no window slot 0",
      "start.app:5:1: warning: there is no window in slot 2 when this runs: nothing is minimised",
      "start.app:5:5: warning: window numbers are whole: 1.5 names window 2",
      "start.app:5:9: warning: only the number counts: \"x\" after it is ignored",
      "start.app:6:1: warning: there is no window in slot 3 when this runs: nothing is closed",
      "start.app:6:7: warning: only the number counts: \"4\" after it is ignored"},
     1, "window \"Information\" shown 1 layer 1\nwindows 1"},
    {"a SAYIN to a slot with no window", {{"start.app", Lines({"SAYIN 5 nobody", "CREATEWINDOW A", "SAYIN 2 fine"})}},
     {"start.app:1:1: warning: there is no window in slot 5 when this runs: the line is kept for slot 5"}, 1,
     "lines.6.owner = 5\nlines \"A\" \"fine\""},
    {"READ targets", {{"start.app", Lines({"READ missing.app", "READ sub", "READ  b.app", "READ b.app"})},
                      {"sub/", ""}, {"b.app", Lines({"BEEP"})}},
     {"start.app:1:6: warning: there is no file \"missing.app\": when this runs, the shell shows \"File not found: "
      "missing.app\"",
      "start.app:2:6: warning: \"sub\" is a folder, not a script: when this runs, the shell shows \"File not found: "
      "sub\"",
      "start.app:3:6: warning: there is no file \" b.app\" (the name begins with a blank, which is part of it)"},
     1, "box \"File not found: missing.app\"\nbox \"File not found: sub\"\nbox \"File not found:  b.app\"\nbeeps = 1"},
    {"a script that reads itself", {{"start.app", Lines({"BEEP", "READ start.app"})}},
     {"start.app:2:1: note: a loop: this script reads itself, so it runs again and again without end"}, 0,
     "beeps >= 100\nstate.errorCount = 0", 3000},
    {"two scripts in a ring", {{"start.app", Lines({"READ b.app"})}, {"b.app", Lines({"BEEP", "READ start.app"})}},
     {"start.app:1:1: note: a loop: \"b.app\" leads back to this script through READ",
      "b.app:2:1: note: a loop: \"start.app\" leads back to this script through READ"},
     0, "beeps >= 100", 3000},
    {"READ queues behind the rest", {{"start.app", Lines({"READ b.app", "CREATEWINDOW A"})}, {"b.app", Lines({"SAYIN 3 x"})}},
     {"start.app:1:1: note: READ queues the commands of \"b.app\" behind the rest of this script: they run after its "
      "line 2",
      "b.app:1:1: warning: there is no window in slot 3 when this runs"},
     1, "windows 2\nlines.6.owner = 3"},
    {"a full queue", {{"start.app", Repeat("BEEP\r\n", 103)}},
     {"start.app:101:1: warning: the command queue is full (100 places) when this script is read: this line and the 2 "
      "after it are dropped"},
     1, "beeps = 100"},
    {"a full window table", {{"start.app", kTenWindows + Lines({"CREATEWINDOW X", "CREATEWINDOW W", "SAY full", "MSGBOX"})}},
     {"start.app:10:1: warning: the window table is full (10 windows) when this runs: no window is created, and no "
      "window is active afterwards",
      "start.app:11:1: warning: the window table is full (10 windows) when this runs: no window is created, and window "
      "10 (\"W\"), of the same title, comes to the front",
      "start.app:12:1: warning: the window table is full (10 windows) when this runs: no box opens, and the text goes "
      "into window 10 (\"W\")",
      "start.app:13:1: warning: the window table is full (10 windows) when this runs: no box opens, and its four lines "
      "go into window 10"},
     1, "windows 10\nno window \"X\"\nlines 10 \"full\" \"An application has\" \"reported a critical\" \"error!\" "
        "\"(generic error: 1)\"\nstate.activeWindow = 10"},
    {"a namesake in a higher slot", {{"start.app", Lines({"CREATEWINDOW A", "CREATEWINDOW B", "DEL 2", "CREATEWINDOW B"})}},
     {"start.app:4:1: warning: a window titled \"B\" is already in slot 3: that one comes to the front, and the new "
      "window (slot 2) stays behind it"},
     1, "state.activeWindow = 3\nwindows.2.layer = 10\nwindows 3"},
    {"a box below a higher window", {{"start.app", Lines({"CREATEWINDOW A", "CREATEWINDOW B", "DEL 2", "SAY hi"})}},
     {"start.app:4:1: warning: the box takes the free slot 2, below window 3 (\"B\"): the text goes into that window, "
      "which comes to the front, and the new box stays empty behind it"},
     1, "lines \"B\" \"hi\"\nwindows.2.title = \"Message Box\"\nstate.activeWindow = 3"},
    {"long texts", {{"start.app", Lines({"SAY " + std::string(62, 'x'), "\"SAY " + std::string(300, 'y') + "\""})}},
     {"start.app:1:66: warning: the text has 62 characters, more than the 61 the shell can draw",
      "start.app:2:67: warning: the text has 251 characters",
      "start.app:2:257: warning: this command is 304 characters long: the shell keeps the first 255"},
     1, "windows 3\nstate.errorCount >= 4"},
    {"characters the font lacks", {{"start.app", Lines({"SAY caf\xC3\xA9", "CREATEWINDOW a\tb"})}},
     {"start.app:1:8: warning: the text holds \"\xC3\xA9\", which is no plain ASCII", "start.app:2:15: warning: a tab in the title shows as a "
                                                            "hollow box"},
     1, "box \"caf\xC3\xA9\""},
    {"bytes of another kind of file", {{"start.app", Bytes("\xEF\xBB\xBF" "CREATEWINDOW Notes\r\nBE\0EP\r\n")}},
     {"start.app:1:1: warning: the file begins with a UTF-8 byte-order mark",
      "start.app:2:3: warning: the shell drops NUL bytes, and this file has 1"},
     1, "windows 1\nbeeps = 1"},
    {"UTF-16", {{"start.app", Bytes("\xFF\xFE" "B\0E\0E\0P\0\r\0\n\0")}},
     {"start.app:1:1: warning: the file is UTF-16"}, 1, "beeps = 0"},
    {"after SHUTDOWN", {{"start.app", Lines({"READ b.app", "SHUTDOWN", "BEEP"})}, {"b.app", Lines({"BEEP"})}},
     {"start.app:1:1: note: READ queues the commands of \"b.app\"",
      "start.app:3:1: warning: never runs: the SHUTDOWN on line 2 of \"start.app\" ends the program first",
      "b.app:1:1: warning: never runs: the SHUTDOWN on line 2 of \"start.app\" ends the program first"},
     1, "ended = true\nbeeps = 0"},
    {"the taskbar's room", {{"start.app", Repeat("CREATEWINDOW Window\r\n", 7) + Lines({"SHOWBAR"})}},
     {"start.app:8:1: warning: the taskbar gets a button per window, and the titles of 2 lie past the screen's right "
      "edge when this runs: each painting of the taskbar counts 2 errors"},
     1, "state.errorCount = 2\nstate.taskbarState = 2"},
    {"lines that wait for a window", {{"start.app", Lines({"SAYIN 3 early", "CREATEWINDOW A", "CREATEWINDOW B"})}},
     {"start.app:1:1: warning: there is no window in slot 3 when this runs",
      "start.app:3:1: warning: slot 3, which the new window takes, already holds a line written to it while it had no "
      "window: it shows in this window, where it was put"},
     1, "lines \"B\" \"early\"\nlines.6.dy = 0"},
    // It opens as a regular file, so the error comes while it is open, and the READ that
    // the error's pass runs finds the channel busy.
    {"a file that opens but cannot be read", {{"start.app", Lines({"READ mem.app", "READ b.app"})},
                                              {"mem.app", "-> /proc/self/mem"}, {"b.app", Lines({"CREATEWINDOW B"})}},
     {"start.app:1:6: warning: \"mem.app\" opens but cannot be read (Input/output error): when this runs, the shell "
      "counts an error"},
     1, "state.errorCount = 2\nwindows 2\nbox \"File not found: b.app\""},
    {"the hundredth error", {{"start.app", Lines({"SAYIN 2", "READ start.app"})}},
     {"start.app:1:1: warning: there is no window in slot 2 when this runs",
      "start.app:1:1: warning: the text-line table is full (50 lines) when this runs: the line is not added (when this "
      "script is read for the 46th time)",
      "start.app:1:1: warning: the shell's 100th error comes while this line runs: it queues the message \"System is "
      "unstable.\" (when this script is read for the 100th time)",
      "start.app:1:7: warning: SAYIN 2 without a text adds an empty line to window 2",
      "start.app:2:1: note: a loop: this script reads itself"},
     1, "state.errorCount >= 100\nwindows.2.title = \"Message Box\"\nlines.50.owner = 2", 600},
};

// The checker's dry run of start.app in the folder, held against a real headless run
// there; returns the real run's outcome for further checks.
expect::Outcome DryAndRealRun(const TempDir& dir, int64_t realMs) {
    // Names are looked up in the current folder, so the caller's TempDir must be the newest one,
    // with its files already written.
    front::check::ScriptFile start = front::check::ReadHostScript("start.app", "start.app");
    // Called for the scripts that READ names, so that the dry run sees the same files as the shell
    // will. A missing file or a folder goes through here too, and the checker makes its finding
    // from the result.
    front::check::CheckResult r = front::check::CheckScript(start, [](std::string_view name) {
        return front::check::ReadHostScript(std::string(name), std::string(name));
    });
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(r.uncheckable.empty()) << r.uncheckable.front();
    // Taken now because RunHeadless below overwrites the global state and screen that the dry run
    // left.
    expect::Json dry = testing_support::SettledState();
    std::vector<uint8_t> dryScreen = testing_support::ScreenPixels();
    // A dry run that was cut short stopped at a point of its own choosing, so its length says
    // nothing about how long the real run should last.
    EXPECT_TRUE(r.dryRunWhole || realMs > 0) << "a run the dry run cut short needs a length of its own";
    front::HeadlessOptions h;
    // The extra second shows that nothing more happens once the dry run has ended. A dry run of
    // 1500 ms is held against a real run of 2500 ms; the clock fields that must differ are left
    // out by SettledState.
    h.untilMs = realMs > 0 ? realMs : r.dryRunMs + 1000;
    // The options hold no events, so the run has no mouse or key input, just as the dry run has
    // none.
    front::RunHeadless(h);
    expect::Outcome o;
    o.dir = dir.path();
    // The full dump, clock fields included, so that the checks can also ask for what SettledState
    // leaves out.
    o.dump = front::StateDump();
    // Both conditions are needed: with a length given by the trap, the real run may stop before or
    // after the point where the dry run settled.
    if (r.dryRunWhole && realMs == 0) {
        EXPECT_EQ(dry, testing_support::SettledState()) << "the dry run ended elsewhere than a real run";
        // Compared as a plain truth value, so a failure prints this message and not the contents
        // of two screens.
        EXPECT_TRUE(dryScreen == testing_support::ScreenPixels()) << "the dry run's screen differs from a real run's";
    }
    return o;
}

TEST(Check, TrapsGiveTheirPlaceAndExitCodeAndAgreeWithARealRun) {
    for (const Trap& t : kTraps) {
        SCOPED_TRACE(t.what);
        // A fresh folder for each trap, so a script left by an earlier one cannot satisfy a READ
        // that is meant to find nothing.
        TempDir dir;
        WriteFiles(dir, t.files);
        // Comes before the real run, as both use the global machine; the result is held in strings
        // and outlasts it.
        CliRun run = Check({"start.app"});
        EXPECT_EQ(run.exit, t.exit) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<std::string> printed = OutputLines(run.out);
        EXPECT_EQ(printed.size(), t.findings.size()) << run.out;
        // Stops at the shorter list, since a differing count has been reported above. Expected
        // text is compared with as many characters of the printed line, so an entry may leave off
        // the end of a long message but not its beginning.
        for (size_t i = 0; i < printed.size() && i < t.findings.size(); i++)
            EXPECT_EQ(printed[i].substr(0, t.findings[i].size()), t.findings[i]) << "finding " << i + 1;
        expect::Outcome real = DryAndRealRun(dir, t.realMs);
        std::istringstream checks(t.real);
        // An empty answer means that the check holds; otherwise it says in words what was found.
        for (std::string line; std::getline(checks, line);) EXPECT_EQ(expect::Check(line, real), "") << "real run: " << line;
    }
}

// Each example as the start script, beside all the others as `make run` has them.
TEST(Check, ExamplesAgreeWithTheirHeadlessRuns) {
    for (const std::string& name : ExampleNames()) {
        SCOPED_TRACE(name);
        TempDir dir;
        // All the examples are there, so a READ from one to another finds its file.
        for (const std::string& other : ExampleNames()) dir.Write(other, ReadFile(kExamples + "/" + other));
        // Written after the others, so that it replaces any file of that name. The name decides
        // what runs: both runs begin with start.app.
        dir.Write("start.app", ReadFile(kExamples + "/" + name));
        // With 0 the dry run must come to its own end, so an example that loops for ever would
        // fail here.
        DryAndRealRun(dir, 0);
    }
}

// The examples check clean: nothing printed; with --verbose only notes.
TEST(Check, ExamplesCheckClean) {
    std::vector<std::string> args{"--check"};
    for (const std::string& name : ExampleNames()) args.push_back(name);
    testing_support::ExeResult r = testing_support::RunExe(args, kExamples);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.err, "");
    args.insert(args.begin(), "--verbose");
    testing_support::ExeResult verbose = testing_support::RunExe(args, kExamples);
    EXPECT_NE(verbose.out, "");
    for (const std::string& line : OutputLines(verbose.out)) EXPECT_NE(line.find(": note: "), std::string::npos) << line;
}

TEST(CheckCommandLine, ExitCodesAPipelineCanTrust) {
    TempDir dir;
    WriteFiles(dir, {{"good.app", Lines({"BEEP"})}, {"bad.app", Lines({"beep"})}, {"note.app", Lines({"# hello"})},
                     {"sub/", ""}});
    EXPECT_EQ(Check({"good.app"}).exit, 0);
    EXPECT_EQ(Check({"note.app", "good.app"}).exit, 0);
    CliRun bad = Check({"good.app", "bad.app"});
    EXPECT_EQ(bad.exit, 1);
    // gcc's form: the finding with its code, then its line and a caret under the column.
    EXPECT_EQ(bad.out, "bad.app:1:1: warning: keywords are upper case: \"beep\" is no command; write \"BEEP\" "
                       "[keyword-case]\n"
                       "    1 | beep\n"
                       "      | ^\n");
    // A file that cannot be read is named, the others are still checked, and the code is 2;
    // a folder stands for its start.app.
    CliRun missing = Check({"bad.app", "gone.app", "sub"});
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.err, "tivora: --check: cannot read gone.app: no such file\n"
                           "tivora: --check: cannot read sub/start.app: no such file\n");
    EXPECT_NE(missing.out.find("bad.app:1:1: warning"), std::string::npos);
    // The executable gives the same codes; --check takes no other option.
    EXPECT_EQ(testing_support::RunExe({"--check", "good.app", "bad.app"}, dir.path()).exitCode, 1);
    EXPECT_EQ(testing_support::RunExe({"--check", "good.app"}, dir.path()).exitCode, 0);
    testing_support::ExeResult mixed = testing_support::RunExe({"--headless", "--check", "good.app"}, dir.path());
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.err.find("--check takes script files, --format and --verbose only"), std::string::npos) << mixed.err;
}

// The options that go with --check and --fix are options wherever they stand, right after
// them too: `--fix --diff FILE` shows the diff and leaves FILE as it was.
TEST(CheckCommandLine, CompanionOptionsRightAfterCheckOrFix) {
    TempDir dir;
    const std::string bad = Lines({"beep"});
    dir.Write("bad.app", bad);
    struct Case {
        std::vector<std::string> args;
        int exit;
        const char* out;   // a piece of standard output
    };
    const Case cases[] = {
        {{"--fix", "--diff", "bad.app"}, 0, "+BEEP\r\n"},
        {{"--check", "--verbose", "bad.app"}, 1, "bad.app:1:1: warning:"},
        {{"--check", "--format", "json", "bad.app"}, 1, "\"code\": \"keyword-case\""},
        {{"--check", "--format=json", "--verbose", "bad.app"}, 1, "\"code\": \"keyword-case\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        testing_support::ExeResult r = testing_support::RunExe(c.args, dir.path());
        EXPECT_EQ(r.exitCode, c.exit) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFile(dir.File("bad.app")), bad);
    }
}

TEST(CheckCommandLine, StandardInputAndTheFirstFilesFolder) {
    TempDir dir;
    WriteFiles(dir, {{"sub/", ""}, {"sub/a.app", Lines({"READ b.app"})}, {"sub/b.app", Lines({"SAYIN 3 x"})},
                     {"b.app", Lines({"BEEP"})}});
    // READ names are the first file's folder's, as for a shell started there.
    CliRun fromSub = Check({"sub/a.app"});
    EXPECT_EQ(OutputLines(fromSub.out),
              (std::vector<std::string>{"sub/b.app:1:1: warning: there is no window in slot 3 when this runs: the line is "
                                        "kept for slot 3 and shows only in a window that later takes that slot "
                                        "[no-window-for-line]"}));
    // Standard input reads its scripts from the current folder.
    CliRun stdin = Check({"-"}, Lines({"READ b.app", "BEEP", "say x"}));
    EXPECT_EQ(stdin.exit, 1);
    EXPECT_EQ(OutputLines(stdin.out), (std::vector<std::string>{
                                          "<stdin>:1:1: note: READ queues the commands of \"b.app\" behind the rest of "
                                          "this script: they run after its line 2 [read-queued]",
                                          "<stdin>:3:1: warning: keywords are upper case: \"say\" is no command; write "
                                          "\"SAY x\" [keyword-case]"}));
}

// Standard input that goes on and on (/dev/zero, a runaway pipe) is read only until it is
// known to be too large, not to its end.
TEST(CheckCommandLine, EndlessStandardInputIsReadOnlyPastTheLimit) {
    // Serves `left` bytes of "BEEP\r\n" lines and counts what is taken.
    struct Endless : std::streambuf {
        // served counts whole chunks as they are handed over, so it can run up to 4096 bytes ahead
        // of what the reader has used.
        size_t left, served = 0;
        char chunk[4096];
        explicit Endless(size_t n) : left(n) {
            // The six characters repeat through the chunk. 4096 is 682 times 6 and 4 over, so a
            // chunk ends in "BEEP" without its line end and the next starts with "BEEP" again; the
            // lines need not be whole, because this input is refused for its size.
            for (size_t i = 0; i < sizeof chunk; i++) chunk[i] = "BEEP\r\n"[i % 6];
        }
        // The stream calls this when its chunk is used up. It must set the new range and return
        // the first character without taking it, or report the end.
        int_type underflow() override {
            // The supply does end, so a reader without a limit makes the test fail instead of
            // hang.
            if (left == 0) return traits_type::eof();
            size_t n = std::min(left, sizeof chunk);
            left -= n;
            served += n;
            setg(chunk, chunk, chunk + n);
            return traits_type::to_int_type(chunk[0]);
        }
    };
    // 16 MiB is the checker's limit and 64 MiB, four times as much, is on offer, so reading to the
    // end is easy to tell from stopping in time.
    constexpr size_t kLimit = 16u << 20, kOffered = 64u << 20;
    Endless source(kOffered);
    std::istream in(&source);
    std::ostringstream out, err;
    EXPECT_EQ(RunCheck({"-"}, in, out, err), front::check::kCheckUnreadable);
    EXPECT_EQ(err.str(), "tivora: --check: cannot read <stdin>: too large to check (more than 16 MiB)\n");
    // One MiB of room allows for a reader that takes large blocks: anything below 17 MiB passes,
    // while reading everything would give 64.
    EXPECT_LT(source.served, kLimit + (1u << 20)) << "read on long past the limit";
}

// Findings that could not be written leave no clean exit code behind, notes alone included.
TEST(CheckCommandLine, FindingsThatCannotBeWrittenAreAFailure) {
    TempDir dir;
    WriteFiles(dir, {{"note.app", Lines({"# hello"})}});
    std::istringstream in;
    std::ostream broken(nullptr);   // every write fails, as on a full disk
    std::ostringstream err;
    front::check::ReportOptions verbose;
    verbose.verbose = true;
    EXPECT_EQ(RunCheck({dir.File("note.app")}, in, broken, err, verbose), front::check::kCheckUnreadable);
    EXPECT_EQ(err.str(), "tivora: --check: the findings could not be written to standard output\n");
    const std::string errFile = dir.File(".err");
    testing_support::ExeResult full = testing_support::RunShellLine(
        "cd '" + dir.path() + "' && '" TIVORA_EXE "' --verbose --check note.app >/dev/full 2>'" + errFile + "'", errFile);
    EXPECT_EQ(full.exitCode, front::check::kCheckUnreadable) << full.err;
    EXPECT_EQ(full.err, "tivora: --check: the findings could not be written to standard output\n");
}

// A named script that another named script reads is checked as read from there: on its
// own, b.app's SAYIN would name no window.
TEST(CheckCommandLine, AScriptReadByAnotherIsCheckedWhereItIsRead) {
    TempDir dir;
    // In a.app the new window takes slot 2, and the SAYIN from b.app runs after it, so the line
    // has a window to go to.
    WriteFiles(dir, {{"b.app", Lines({"SAYIN 2 from b"})}, {"a.app", Lines({"CREATEWINDOW A", "READ b.app"})}});
    // b.app is named first, so the checker has to look at all the named scripts before it decides
    // how to check this one.
    CliRun run = Check({"b.app", "a.app"});
    EXPECT_EQ(run.exit, 0) << run.out;
    EXPECT_EQ(run.out, "");
    // Alone, the same script finds slot 2 empty and gets a warning, which shows that the 0 above
    // comes from being read by a.app.
    EXPECT_EQ(Check({"b.app"}).exit, 1);
}

}  // namespace

namespace {

// READ names found as `tivora NAMED` finds them: start.app stands for the named script,
// and a script named through a link reads the files beside the link's target. Each case
// holds the checker's findings and a real run of the same argument side by side.
TEST(CheckCommandLine, ReadNamesAreFoundAsTheRunFindsThem) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string named;
        std::vector<std::string> findings;   // each line's beginning
        std::string real;                    // check lines on the real run's dump
    };
    const Case cases[] = {
        {"start.app is the named script, not the folder's",
         {{"start.app", Lines({"BEEP"})}, {"demo.app", Lines({"CREATEWINDOW A", "READ start.app"})}},
         "demo.app",
         {"demo.app:1:1: warning: the window table is full (10 windows)", "demo.app:2:1: note: a loop: this script reads itself"},
         "windows 10\nbeeps = 0"},
        {"start.app is the named script where there is none",
         {{"demo.app", Lines({"CREATEWINDOW A", "READ start.app"})}},
         "demo.app",
         {"demo.app:1:1: warning: the window table is full (10 windows)", "demo.app:2:1: note: a loop: this script reads itself"},
         "windows 10"},
        {"beside a link's target",
         {{"sub/", ""}, {"sub/x.app", Lines({"READ y.app"})}, {"sub/y.app", Lines({"BEEP"})}, {"y.app", Lines({"beep"})},
          {"link.app", "-> sub/x.app"}},
         "link.app", {}, "beeps = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFiles(dir, c.files);
        testing_support::ExeResult run = testing_support::RunExe({"--check", c.named}, dir.path());
        std::vector<std::string> printed = OutputLines(run.out);
        EXPECT_EQ(printed.size(), c.findings.size()) << run.out << run.err;
        for (size_t i = 0; i < printed.size() && i < c.findings.size(); i++)
            EXPECT_EQ(printed[i].substr(0, c.findings[i].size()), c.findings[i]) << "finding " << i + 1;
        EXPECT_EQ(run.exitCode, c.findings.empty() || c.findings[0].find("warning") == std::string::npos ? 0 : 1);
        testing_support::ExeResult real =
            testing_support::RunExe({"--headless", "--until", "20000", "--dump", "-", c.named}, dir.path());
        ASSERT_EQ(real.exitCode, 0) << real.err;
        expect::Outcome o;
        o.dump = expect::Json::parse(real.out);
        std::istringstream checks(c.real);
        for (std::string line; std::getline(checks, line);) EXPECT_EQ(expect::Check(line, o), "") << "real run: " << line;
    }
}

// A file whose reading fails part way (a failing disk): the run queues the lines read
// before the failure, drops the item it was in, and counts one error; so does the dry run.
TEST(Check, AReadThatFailsPartWayQueuesWhatCameBefore) {
    front::check::ScriptFile start;
    start.shown = start.id = "start.app";
    start.SetText(Lines({"READ part.app"}));
    front::check::CheckResult r = front::check::CheckScript(start, [](std::string_view name) {
        front::check::ScriptFile f;
        f.shown = f.id = std::string(name);
        f.status = front::check::ScriptFile::Status::ReadFails;
        f.reason = "Input/output error";
        f.SetText("CREATEWINDOW A\r\nBEEP");
        return f;
    });
    ASSERT_FALSE(r.findings.empty());
    EXPECT_EQ(r.findings[0].text, "\"part.app\" cannot be read past byte 20 (Input/output error): when this runs, the "
                                  "shell counts an error there, and queues only the lines before it");
    EXPECT_EQ(WindowSlot(2)->title.Get(), "A");
    EXPECT_EQ(pc::M().beeps, 0) << "the item the failure cut is not queued";
    EXPECT_EQ(desk.errorCount, 1);
}

// One file is read and held once, by device and inode, whatever names reach it: spellings
// of one name, links, and READ lines naming it.
TEST(CheckCommandLine, OneFileIsHeldOnceUnderEveryName) {
    TempDir dir;
    WriteFiles(dir, {{"big.app", Lines({"BEEP"})}, {"sub/", ""}, {"link.app", "-> big.app"}, {"sub/up.app", "-> ../big.app"}});
    front::check::HostScripts host;
    host.UseDisk(pc::DiskSetup{dir.path(), "", ""}, "", "");
    const front::check::ScriptFile first = host.Named(dir.File("big.app"));
    ASSERT_TRUE(first.content);
    for (const char* name : {"./big.app", ".//big.app", "sub/../big.app", "link.app", "sub/up.app"}) {
        SCOPED_TRACE(name);
        front::check::ScriptFile again = host.Read(name);
        EXPECT_EQ(again.content.get(), first.content.get()) << "read and held again";
        EXPECT_EQ(again.id, first.id);
        EXPECT_EQ(again.shown, name);
    }
}

#ifndef TIVORA_ASAN
// Sixty names of one 16 MiB script take what one does: under a memory limit that holds a few
// copies, not sixty, the check ends with its findings rather than an abort.
TEST(CheckCommandLine, ManyNamesOfALargeScriptFitInTheMemoryOfOne) {
    TempDir dir;
    dir.Write("big.app", Repeat("BEEP\r\n", (16 << 20) / 6 - 1));
    std::string names;
    for (int i = 0; i < 30; i++) {
        fs::create_symlink("big.app", dir.File("l" + std::to_string(i) + ".app"));
        names += " l" + std::to_string(i) + ".app ./" + std::string(static_cast<size_t>(i), '/') + "big.app";
    }
    const std::string errFile = dir.File(".err");
    testing_support::ExeResult r = testing_support::RunShellLine(
        "cd '" + dir.path() + "' && ulimit -v 600000 && '" TIVORA_EXE "' --check" + names + " >/dev/null 2>'" + errFile + "'",
        errFile);
    EXPECT_EQ(r.exitCode, 1) << r.err;   // the queue's full: a warning, not an abort
    EXPECT_EQ(r.err, "");
}
#endif

// A chain of named scripts, each reading the next: each script's READ lines are read once,
// not once for every named script that reaches them.
TEST(CheckCommandLine, AChainOfNamedScriptsIsFollowedOnce) {
    constexpr int kLength = 300;
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < kLength; i++) {
        const std::string name = "f" + std::to_string(i) + ".app";
        dir.Write(name, i + 1 < kLength ? Lines({"READ f" + std::to_string(i + 1) + ".app"}) : Lines({"BEEP"}));
        files.push_back(name);
    }
    front::check::HostScripts host;
    host.UseDisk(pc::DiskSetup{dir.path(), "", ""}, "", "");
    std::vector<front::check::ScriptFile> named;
    for (const std::string& f : files) named.push_back(host.Named(dir.File(f)));
    int reads = 0;
    std::vector<size_t> starts = front::check::StartScripts(named, [&](std::string_view name) {
        reads++;
        return host.Read(name);
    });
    EXPECT_EQ(starts, std::vector<size_t>{0});
    EXPECT_LE(reads, kLength);
    // Named from the end, in a ring, and twice: the first named of a ring starts it.
    std::reverse(named.begin(), named.end());
    EXPECT_EQ(front::check::StartScripts(named, [&](std::string_view name) { return host.Read(name); }),
              std::vector<size_t>{kLength - 1});
    dir.Write("f299.app", Lines({"READ f0.app"}));
    front::check::HostScripts ring;
    ring.UseDisk(pc::DiskSetup{dir.path(), "", ""}, "", "");
    std::vector<front::check::ScriptFile> ringNamed{ring.Named(dir.File("f5.app")), ring.Named(dir.File("f5.app")),
                                                    ring.Named(dir.File("f2.app"))};
    EXPECT_EQ(front::check::StartScripts(ringNamed, [&](std::string_view name) { return ring.Read(name); }),
              std::vector<size_t>{0});
}

// Standard input that is closed or a folder is no empty clean script, standard output that
// is closed takes no findings, and "-" named twice is read once.
TEST(CheckCommandLine, StandardStreamsThatAreNoScriptOrTakeNoFindings) {
    TempDir dir;
    WriteFiles(dir, {{"bad.app", Lines({"beep"})}});
    struct Case {
        const char* what;
        std::string line;   // after "cd DIR && tivora --check "
        int exit;
        std::string err;
    };
    const Case cases[] = {
        {"standard input closed", "- <&-", 2, "tivora: --check: cannot read <stdin>: standard input is not open\n"},
        {"a folder as standard input", "- <.", 2, "tivora: --check: cannot read <stdin>: it is a folder\n"},
        {"standard output closed", "bad.app >&-", 2, "tivora: --check: the findings could not be written to standard output\n"},
        {"standard input twice", "- - <bad.app", 1, ""},
    };
    const std::string errFile = dir.File(".err");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ExeResult r =
            testing_support::RunShellLine("cd '" + dir.path() + "' && '" TIVORA_EXE "' --check " + c.line + " 2>'" + errFile + "'", errFile);
        EXPECT_EQ(r.exitCode, c.exit);
        EXPECT_EQ(r.err, c.err);
        if (c.exit == 1) {
            EXPECT_EQ(OutputLines(r.out).size(), 1u) << r.out;
        }
    }
}

// --fix and --lsp with standard output closed: what was mended, the diff, or the editor's
// answers would go nowhere, so nothing is done and the code is 2; the file stays as it was.
// --lsp with standard input closed or a folder has no editor to hear: said, and code 2.
TEST(CheckCommandLine, FixAndLanguageServerRefuseStandardStreamsTheyCannotUse) {
    TempDir dir;
    const std::string bad = Lines({"beep"});
    WriteFiles(dir, {{"bad.app", bad}});
    const std::pair<std::string, std::string> cases[] = {
        {"--fix bad.app >&-", "tivora: --fix: standard output is not open"},
        {"--fix --diff bad.app >&-", "tivora: --fix: standard output is not open"},
        {"--lsp </dev/null >&-", "tivora: --lsp: standard output is not open"},
        {"--lsp <&-", "tivora: --lsp: standard input is not open"},
        {"--lsp <.", "tivora: --lsp: standard input is a folder"},
    };
    const std::string errFile = dir.File(".err");
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        testing_support::ExeResult r = testing_support::RunShellLine(
            "cd '" + dir.path() + "' && '" TIVORA_EXE "' " + line + " 2>'" + errFile + "'", errFile);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(dir.File("bad.app")), bad);
    }
}

}  // namespace
