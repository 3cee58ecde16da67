// The command interpreter: eleven keywords, whole-line and prefix matched.
#include <cstdint>
#include <string>

#include "base/shell_events.h"
#include "base/trap_hook.h"
#include "commands/commands.h"
#include "commands/language.h"
#include "commands/watch.h"
#include "pc/measures.h"
#include "screen/screen.h"
#include "shell/shutdown.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

namespace {

constexpr const char* kErrorBoxTitle = "RADU - Error!";
const char* const kErrorBoxLines[] = {
    "An application has",
    "reported a critical",
    "error!",
    "(generic error: 1)",
};
constexpr double kErrorBoxLeft = 10, kErrorBoxTop = 10, kErrorBoxWidth = 170, kErrorBoxHeight = 130;

constexpr const char* kMessageBoxTitle = "Message Box";
constexpr double kMessageBoxCentre = 320, kMessageBoxMargin = 20;
constexpr double kMessageBoxTop = 100, kMessageBoxHeight = 50;

constexpr double kPlainWindowLeft = 0, kPlainWindowTop = 0;
constexpr double kPlainWindowWidth = 320, kPlainWindowHeight = 200;

// Characters from position k to the end; only ever asked of lines long enough.
std::string_view From(std::string_view line, size_t k) { return line.substr(k - 1); }

void OpenErrorBox() {
    CreateWindow(kErrorBoxLeft, kErrorBoxTop, kErrorBoxWidth, kErrorBoxHeight, kBackLayer, kErrorBoxTitle);
    double w = HighestUsedSlot();
    for (const char* text : kErrorBoxLines) AddTextLine(kTextLineColour, text, w);
    ActivateWindow(HighestUsedSlot());
}

void OpenMessageBox(std::string_view text) {
    int32_t width = pc::kCellWidth * static_cast<int32_t>(text.size());
    int16_t w;
    if (!FitsInt16(width, w)) return RaiseError();   // a queued line is too short for this
    CreateWindow(kMessageBoxCentre - (w / 2 + kMessageBoxMargin), kMessageBoxTop, w + kMessageBoxMargin,
                 kMessageBoxHeight, kBackLayer, kMessageBoxTitle);
    AddTextLine(kTextLineColour, text, HighestUsedSlot());
    ActivateWindow(HighestUsedSlot());
}

// A slot outside the window table names no window: the command is ignored.
void MinimiseCommand(double slot) {
    WindowRecord* w = WindowSlot(slot);
    if (!w) return;
    if (w->layer > 0 && w->shown == 1)
        RaiseShellEvent(ShellEventKind::WindowMinimised, static_cast<int>(RoundHalfEven(slot)), w->title.View());
    w->shown = 0;
    if (slot == desk.activeWindow) ActivateWindow(0);
    MinimiseWindow(slot);
    RedrawDesktop();
}

void CloseCommand(double slot) {
    if (!WindowSlot(slot)) return;
    CloseWindow(slot);
}

// The window is the single character 7 ("1" to "9"); character 8 is skipped whatever
// it is. A line that ends at character 7 asks for a text of negative length: that
// fails in the trap, and the line is added empty.
void SayInCommand(std::string_view line) {
    char c = line[kSayInWindowChar - 1];
    double window = (c >= '1' && c <= '9') ? c - '0' : 0;
    if (!WindowSlot(window)) return;
    std::string text;
    if (line.size() + 1 < kSayInTextStart) RaiseError();
    else text = From(line, kSayInTextStart);
    AddTextLine(kTextLineColour, text, window);
    PaintAllWindows();
}

void CreateWindowCommand(std::string_view title) {
    CreateWindow(kPlainWindowLeft, kPlainWindowTop, kPlainWindowWidth, kPlainWindowHeight, kBackLayer, title);
    ActivateWindow(FindWindowByTitle(title));
}

// The command now running, for the error event; a command run by a nested pass stands in
// for the one it interrupted until it ends.
const Text255* runningCommand = nullptr;

struct RunningCommand {
    const Text255* interrupted = runningCommand;
    Text255 line;
    explicit RunningCommand(std::string_view text) {
        line.Set(text);
        runningCommand = &line;
    }
    ~RunningCommand() { runningCommand = interrupted; }   // also when the machine stops inside
};

// Each keyword's command, given the line that passed its test.
void RunBeep(std::string_view) { Beep(); }
void RunMsgBox(std::string_view) { OpenErrorBox(); }
void RunSay(std::string_view line) { OpenMessageBox(From(line, ArgumentStart(kSay))); }
void RunShowBar(std::string_view) { SlideInAndPinTaskbar(); }
void RunShutdown(std::string_view) { Shutdown(); }
void RunMin(std::string_view line) { MinimiseCommand(ReadNumber(From(line, ArgumentStart(kMin)))); }
void RunDel(std::string_view line) { CloseCommand(ReadNumber(From(line, ArgumentStart(kDel)))); }
void RunHideBar(std::string_view) { HideTaskbar(); }
void RunRead(std::string_view line) { ReadScript(From(line, ArgumentStart(kRead))); }
void RunCreateWindow(std::string_view line) { CreateWindowCommand(From(line, ArgumentStart(kCreateWindow))); }

using enum KeywordMatch;
constexpr Keyword kTable[] = {
    {kBeep, WholeLine, RunBeep},
    {kMsgBox, WholeLine, RunMsgBox},
    {kSay, Prefix, RunSay},
    {kShowBar, WholeLine, RunShowBar},
    {kShutdown, WholeLine, RunShutdown},
    {kMin, Prefix, RunMin},
    {kDel, Prefix, RunDel},
    {kHideBar, WholeLine, RunHideBar},
    {kRead, Prefix, RunRead},
    {kSayIn, Prefix, SayInCommand},
    {kCreateWindow, Prefix, RunCreateWindow},
};
// A prefix keyword is written with its blank, which is where its argument starts.
constexpr bool MatchesAsWritten() {
    for (const Keyword& k : kTable)
        if ((k.match == Prefix) != IsPrefixKeyword(k.keyword)) return false;
    return true;
}
static_assert(MatchesAsWritten());

// Every test is made on every line, in the table's order, with no early exit; no line
// can pass two of them.
void RunKeywords(std::string_view line) {
    for (const Keyword& k : kTable)
        if (PassesTest(line, k)) k.run(line);
}

}  // namespace

std::span<const Keyword> Keywords() { return kTable; }

std::string_view CommandRunning() { return runningCommand ? runningCommand->View() : std::string_view{}; }

std::string_view ScriptNamedByRead(std::string_view line) {
    return HasPrefix(line, kRead) ? From(line, ArgumentStart(kRead)) : std::string_view{};
}

void ExecuteCommand(std::string_view command) {
    std::string copy(TrimTrailingBlanks(command));   // commands may change the queue it came from
    std::string_view line = copy;
    NoteStarted(line);
    if (ShellEventsWanted()) {
        RunningCommand running(line);
        RaiseShellEvent(ShellEventKind::CommandStarted, 0, line);
        RunKeywords(line);
    } else {
        RunKeywords(line);
    }
    NoteFinished();
}
