// The command interpreter: each line's effect on the windows, lines, taskbar, queue and speaker.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/state.h"
#include "commands/commands.h"
#include "commands/language.h"
#include "pc/machine.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace testing_support;

namespace {

using State = std::map<std::string, std::string>;

std::string N(double v) { return NumberText(v).substr(v < 0 ? 0 : 1); }

// The state a command can change, one named value each. Every slot's layer and
// shown are listed; title and box only for slots in use, lines only when owned.
State Observe() {
    State s;
    s["active"] = N(desk.activeWindow);
    s["bar"] = N(desk.taskbarState);
    s["beeps"] = N(pc::M().beeps);
    s["errors"] = N(desk.errorCount);
    for (int i = 1; i <= kWindowSlots; i++) {
        const WindowRecord& w = *WindowSlot(i);
        std::string k = "w" + N(i);
        s[k + ".layer"] = N(w.layer);
        s[k + ".shown"] = N(w.shown);
        if (w.layer > 0)
            s[k] = "'" + w.title.Get() + "' " + N(w.left) + "," + N(w.top) + " " + N(w.width) + "x" + N(w.height);
    }
    for (int i = 1; i <= kLineSlots; i++) {
        const TextLineRecord& l = *LineSlot(i);
        if (l.owner > 0)
            s["line" + N(i)] = "w" + N(l.owner) + " +" + N(l.dy) + " c" + N(l.colour) + " '" + l.text.Get() + "'";
    }
    for (int p = 1; p <= desk.queueCount; p++)
        s["q" + N(p)] = QueueSlot(p)->due.Get() + " '" + QueueSlot(p)->command.Get() + "'";
    return s;
}

// "name: old -> new" for a changed value, "name: new" for a new one, "name: gone",
// in the order of the names.
std::string Changes(const State& before, const State& after) {
    State all = before;
    all.insert(after.begin(), after.end());
    std::string out;
    for (const auto& [k, unused] : all) {
        auto b = before.find(k), a = after.find(k);
        std::string change;
        if (b == before.end()) change = a->second;
        else if (a == after.end()) change = "gone";
        else if (a->second != b->second) change = b->second + " -> " + a->second;
        else continue;
        out += (out.empty() ? "" : "; ") + k + ": " + change;
    }
    return out;
}

// Window One in slot 1 with a line, window Two in slot 2, active on layer 1.
const std::vector<const char*> kTwoWindows = {"CREATEWINDOW One", "CREATEWINDOW Two", "SAYIN 1 first"};

struct LineCase {
    std::vector<const char*> setup;   // run before the state is taken
    std::string line;
    const char* changes;
};

TEST(ExecuteCommand, LinesAndTheirEffects) {
    const std::string tab = "\t";
    const LineCase cases[] = {
        // whole-line keywords: trailing blanks go, anything else makes another line
        {{}, "BEEP", "beeps: 0 -> 1"},
        {{}, "BEEP    ", "beeps: 0 -> 1"},
        {{}, " BEEP", ""},
        {{}, "beep", ""},
        {{}, "BEEP" + tab, ""},
        {{}, "BEEP x", ""},
        {{}, "", ""},
        {{}, "MSGBOX",
         "active: 0 -> 1; line1: w1 +23 c6 'An application has'; line2: w1 +43 c6 'reported a critical'; "
         "line3: w1 +63 c6 'error!'; line4: w1 +83 c6 '(generic error: 1)'; w1: 'RADU - Error!' 10,10 170x130; "
         "w1.layer: 0 -> 1; w1.shown: 0 -> 1"},
        {{}, "MSGBOX ", "active: 0 -> 1; line1: w1 +23 c6 'An application has'; line2: w1 +43 c6 'reported a critical'; "
                        "line3: w1 +63 c6 'error!'; line4: w1 +83 c6 '(generic error: 1)'; "
                        "w1: 'RADU - Error!' 10,10 170x130; w1.layer: 0 -> 1; w1.shown: 0 -> 1"},
        {{}, "MSGBOXES", ""},
        {{}, "SHOWBAR", "bar: 0 -> 2"},
        {{}, "SHOWBAR now", ""},
        {{"SHOWBAR"}, "HIDEBAR", "bar: 2 -> 0"},
        {{"SHOWBAR"}, "hidebar", ""},
        // SAY: its text is everything after "SAY ", the box is 8 pixels a character wide
        {{}, "SAY Hello",
         "active: 0 -> 1; line1: w1 +23 c6 'Hello'; w1: 'Message Box' 280,100 60x50; w1.layer: 0 -> 1; w1.shown: 0 -> 1"},
        {{}, "SAY  two  blanks ",
         "active: 0 -> 1; line1: w1 +23 c6 ' two  blanks'; w1: 'Message Box' 252,100 116x50; w1.layer: 0 -> 1; "
         "w1.shown: 0 -> 1"},
        {{}, "SAY", ""},
        {{}, "SAY     ", ""},
        {{}, "SAYHello", ""},
        {{}, " SAY Hello", ""},
        {{}, "say Hello", ""},
        {{}, "SAY" + tab + "Hello", ""},
        {kTwoWindows, "SAY Hi",
         "active: 2 -> 3; line2: w3 +23 c6 'Hi'; w1.layer: 2 -> 3; w2.layer: 1 -> 2; w3: 'Message Box' 292,100 36x50; "
         "w3.layer: 0 -> 1; w3.shown: 0 -> 1"},
        // MIN: the slot is the number after the keyword
        {kTwoWindows, "MIN 1", "w1.shown: 1 -> 0"},
        {kTwoWindows, "MIN   1", "w1.shown: 1 -> 0"},
        {kTwoWindows, "MIN 2", "active: 2 -> 0; w1.layer: 2 -> 3; w2.layer: 1 -> 2; w2.shown: 1 -> 0"},
        {kTwoWindows, "MIN 0", ""},
        {kTwoWindows, "MIN x", ""},
        {kTwoWindows, "MIN 11", ""},
        {kTwoWindows, "MIN -1", ""},
        {kTwoWindows, "MIN", ""},
        {kTwoWindows, "MIN1", ""},
        // DEL: closes the window and frees its lines
        {kTwoWindows, "DEL 1", "line1: gone; w1: gone; w1.layer: 2 -> 0"},
        {kTwoWindows, "DEL  2", "active: 2 -> 0; w1.layer: 2 -> 3; w2: gone; w2.layer: 1 -> 0"},
        // a number that is not whole is rounded, for the window and for its lines alike
        {kTwoWindows, "DEL 0.6", "line1: gone; w1: gone; w1.layer: 2 -> 0"},
        {{"CREATEWINDOW One", "CREATEWINDOW Two", "SAYIN 2 second"}, "DEL 2.5",
         "active: 2 -> 0; line1: gone; w1.layer: 2 -> 3; w2: gone; w2.layer: 1 -> 0"},
        {kTwoWindows, "DEL 0", ""},
        {kTwoWindows, "DEL 11", ""},
        {kTwoWindows, "DEL ", ""},
        {kTwoWindows, "del 1", ""},
        // READ: the name is everything after "READ ", leading blanks included
        {{}, "READ none.app", "errors: 0 -> 1; q1: NOW 'SAY File not found: none.app'"},
        {{}, "READ  none.app", "errors: 0 -> 1; q1: NOW 'SAY File not found:  none.app'"},
        {{}, "READ", ""},
        {{}, "READnone.app", ""},
        // SAYIN: the window is character 7 alone, the text starts at character 9
        {kTwoWindows, "SAYIN 2 Hello", "line2: w2 +23 c6 'Hello'"},
        {kTwoWindows, "SAYIN 1 second", "line2: w1 +43 c6 'second'"},
        {kTwoWindows, "SAYIN 2Hello", "line2: w2 +23 c6 'ello'"},
        {kTwoWindows, "SAYIN 12 x", "line2: w1 +43 c6 ' x'"},
        {kTwoWindows, "SAYIN 2 ", "errors: 0 -> 1; line2: w2 +23 c6 ''"},
        {kTwoWindows, "SAYIN 2x", "line2: w2 +23 c6 ''"},
        {kTwoWindows, "SAYIN 0 x", ""},
        {kTwoWindows, "SAYIN x x", ""},
        {kTwoWindows, "SAYIN 0", ""},
        {kTwoWindows, "SAYIN", ""},
        // CREATEWINDOW: the title is everything after the keyword and its blank
        {{}, "CREATEWINDOW Notes", "active: 0 -> 1; w1: 'Notes' 0,0 320x200; w1.layer: 0 -> 1; w1.shown: 0 -> 1"},
        {{}, "CREATEWINDOW  Notes", "active: 0 -> 1; w1: ' Notes' 0,0 320x200; w1.layer: 0 -> 1; w1.shown: 0 -> 1"},
        // a namesake in a lower slot: the new window is the highest of the name
        {kTwoWindows, "CREATEWINDOW One",
         "active: 2 -> 3; w1.layer: 2 -> 3; w2.layer: 1 -> 2; w3: 'One' 0,0 320x200; w3.layer: 0 -> 1; w3.shown: 0 -> 1"},
        // a lower free slot under a window of another name: the new window itself is active
        {{"CREATEWINDOW A", "CREATEWINDOW B", "DEL 1"}, "CREATEWINDOW C",
         "active: 2 -> 1; w1: 'C' 0,0 320x200; w1.layer: 0 -> 1; w2.layer: 1 -> 2"},
        {{}, "CREATEWINDOW", ""},
        {{}, "CREATEWINDOWNotes", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        ResetForUnitTest();
        for (const char* s : c.setup) ExecuteCommand(s);
        State before = Observe();
        ExecuteCommand(c.line);
        EXPECT_EQ(Changes(before, Observe()), c.changes);
    }
}

// The new window takes the lowest free slot; the namesake in the higher slot is the
// one activated (here it already is), and the new window stays behind on layer 10.
TEST(ExecuteCommand, CreateWindowActivatesTheHighestNamesake) {
    ResetForUnitTest();
    ExecuteCommand("CREATEWINDOW Old");
    ExecuteCommand("CREATEWINDOW Notes");
    WindowSlot(1)->layer = 0;   // slot 1 is free again
    ExecuteCommand("CREATEWINDOW Notes");
    EXPECT_EQ(WindowSlot(1)->title.Get(), "Notes");
    EXPECT_EQ(WindowSlot(1)->layer, 10);
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(WindowSlot(2)->layer, 1);
}

TEST(ExecuteCommand, ShutdownEndsTheProgramAndNothingElse) {
    for (const char* line : {"SHUTDOWN", "SHUTDOWN   "}) {
        ResetForUnitTest();
        EXPECT_THROW(ExecuteCommand(line), pc::MachineStopped);
        EXPECT_TRUE(pc::M().ended);
        EXPECT_EQ(pc::M().mode, pc::ScreenMode::Text);
    }
    for (const char* line : {" SHUTDOWN", "Shutdown", "SHUTDOWN NOW"}) {
        ResetForUnitTest();
        ExecuteCommand(line);
        EXPECT_FALSE(pc::M().ended) << line;
    }
}

// The table the interpreter and the checker read: the eleven keywords in their order, and
// each line a keyword's own forms make passes that keyword's test alone, or none (a
// whole-line keyword with more after it, a prefix keyword with nothing after its blank).
TEST(Keywords, EachFormPassesItsOwnTestAlone) {
    std::vector<std::string_view> order;
    for (const Keyword& k : Keywords()) order.push_back(k.keyword);
    EXPECT_EQ(order, (std::vector<std::string_view>{"BEEP", "MSGBOX", "SAY ", "SHOWBAR", "SHUTDOWN", "MIN ", "DEL ",
                                                     "HIDEBAR", "READ ", "SAYIN ", "CREATEWINDOW "}));
    for (const Keyword& own : Keywords()) {
        const bool prefix = own.match == KeywordMatch::Prefix;
        const std::string name(own.keyword.substr(0, own.keyword.size() - (prefix ? 1 : 0)));
        const struct {
            std::string line;
            bool passes;
        } forms[] = {{name, !prefix}, {name + " 1 x", prefix}, {name + "x", false}, {" " + name + " 1", false}};
        for (const auto& form : forms)
            for (const Keyword& other : Keywords())
                EXPECT_EQ(PassesTest(form.line, other), form.passes && &other == &own)
                    << "'" << form.line << "' against " << other.keyword;
    }
}

}  // namespace
