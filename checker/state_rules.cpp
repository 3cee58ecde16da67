// What the window and line tables at the moment a command starts make of it, read from the running shell.
#include "base/numbers.h"
#include "base/state.h"
#include "commands/language.h"
#include "checker/rules.h"
#include "pc/measures.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

namespace front::check {

namespace {

enum Kind {
    kBoxTableFull = 1,
    kBoxInOtherWindow,
    kLineTableFull,
    kNoWindowForLine,
    kLineOffScreen,
    kLineBelowWindow,
    kLineWiderThanWindow,
    kNoWindowToMinimise,
    kNoWindowToClose,
    kWindowTableFull,
    kNamesakeActivated,
    kTaskbarTitlesOffScreen,
    kLinesWaitingInSlot,
    kKindsEnd,
};

bool HasWindow(double slot) {
    const WindowRecord* w = WindowSlot(slot);
    return w && w->layer > 0;
}

// The slot a new window takes: the lowest free one, 0 when all are in use.
int LowestFreeSlot() {
    for (int i = 1; i <= kWindowSlots; i++)
        if (!HasWindow(i)) return i;
    return 0;
}

int FreeLineSlots() {
    int free = 0;
    for (int i = 1; i <= kLineSlots; i++)
        if (LineSlot(i)->owner == 0) free++;
    return free;
}

int LinesOwnedBy(int slot) {
    int lines = 0;
    for (int i = 1; i <= kLineSlots; i++)
        if (LineSlot(i)->owner == slot) lines++;
    return lines;
}

std::string Slot(double slot) { return NumberText(RoundHalfEven(slot)).substr(1); }

std::string Window(double slot) { return "window " + Slot(slot) + " (" + Quoted(WindowSlot(slot)->title.View()) + ")"; }

// Each kind's code, in the order of Kind.
constexpr Code kKindCodes[] = {Code::WindowTableFull, Code::BoxInOtherWindow, Code::LineTableFull,
                               Code::NoWindowForLine, Code::LineOffScreen,    Code::LineBelowWindow,
                               Code::LineTooWide,     Code::MinNoWindow,      Code::DelNoWindow,
                               Code::WindowTableFull, Code::SameTitle,        Code::TaskbarOverflow,
                               Code::LinesWaiting};

static_assert(sizeof kKindCodes / sizeof kKindCodes[0] == kKindsEnd - kBoxTableFull, "a code for every kind");

void Add(std::vector<StateFinding>& out, int kind, std::string text) {
    Code code = kKindCodes[kind - kBoxTableFull];
    out.push_back(StateFinding{kind, LineFinding{0, Severity::Warning, code, std::move(text), std::nullopt}});
}

// Lines written to a slot while it had no window wait there for the next window to take it.
void CheckWaitingLines(int slot, std::vector<StateFinding>& out) {
    int lines = LinesOwnedBy(slot);
    if (slot == 0 || lines == 0) return;
    Add(out, kLinesWaitingInSlot, "slot " + Slot(slot) + ", which the new window takes, already holds " +
                                      (lines == 1 ? "a line" : std::to_string(lines) + " lines") +
                                      " written to it while it had no window: " +
                                      (lines == 1 ? "it shows in this window, where it was put"
                                                  : "they show in this window, where they were put"));
}

// SAY and MSGBOX open their box with CreateWindow and then write into the highest slot in use.
void CheckBox(std::string_view line, std::vector<StateFinding>& out) {
    bool errorBox = line == kMsgBox;
    std::string what = errorBox ? "its four lines go" : "the text goes";
    int free = LowestFreeSlot();
    double highest = HighestUsedSlot();
    CheckWaitingLines(free, out);
    if (free == 0) {
        Add(out, kBoxTableFull, "the window table is full (10 windows) when this runs: no box opens, and " + what +
                                    " into " + Window(kWindowSlots) + ", which comes to the front");
    } else if (free < highest) {
        Add(out, kBoxInOtherWindow, "the box takes the free slot " + Slot(free) + ", below " + Window(highest) + ": " +
                                        what + " into that window, which comes to the front, and the new box stays "
                                               "empty behind it");
    }
    int needed = errorBox ? 4 : 1;
    int lines = FreeLineSlots();
    if (lines < needed)
        Add(out, kLineTableFull, "the text-line table is full (50 lines) when this runs: " +
                                     std::string(lines == 0 ? "the box gets no text" : "only " + std::to_string(lines) +
                                                                                           " of its 4 lines are added"));
}

void CheckSayIn(std::string_view line, std::vector<StateFinding>& out) {
    char digit = line[kSayInWindowChar - 1];
    if (digit < '1' || digit > '9') return;   // names no window: the line alone says so
    double slot = digit - '0';
    if (FreeLineSlots() == 0) {
        Add(out, kLineTableFull, "the text-line table is full (50 lines) when this runs: the line is not added");
        return;
    }
    if (!HasWindow(slot)) {
        Add(out, kNoWindowForLine, "there is no window in slot " + Slot(slot) + " when this runs: the line is kept "
                                   "for slot " + Slot(slot) + " and shows only in a window that later takes that slot");
        return;
    }
    const WindowRecord& w = *WindowSlot(slot);
    size_t chars = line.size() >= kSayInTextStart ? line.size() - (kSayInTextStart - 1) : 0;
    if (chars > static_cast<size_t>(kMaxTextChars)) return;   // never drawn: the line alone says so
    double x = w.left + kLineIndent, y = w.top + w.nextLineY;
    if (!TextShowsAt(x, y, chars)) {
        Add(out, kLineOffScreen, "this line of " + Window(slot) + " would lie partly off the screen: it is never "
                                 "drawn, and each painting of it counts an error");
        return;
    }
    if (w.nextLineY + pc::kCellHeight > w.height)
        Add(out, kLineBelowWindow, Window(slot) + " is " + Slot(w.height) + " pixels high, and this line goes " +
                                       Slot(w.nextLineY) + " pixels below its top: it is drawn " +
                                       (w.nextLineY >= w.height ? "below" : "across") + " the window's bottom edge");
    double right = kLineIndent + static_cast<double>(pc::kCellWidth) * static_cast<double>(chars);
    if (right > w.width)
        Add(out, kLineWiderThanWindow, "the line is " + Slot(pc::kCellWidth * static_cast<double>(chars)) +
                                           " pixels wide, and " + Window(slot) + " only " + Slot(w.width) +
                                           ": it runs past the window's right edge");
}

void CheckCreateWindow(std::string_view line, std::vector<StateFinding>& out) {
    std::string_view title = line.substr(ArgumentStart(kCreateWindow) - 1);
    int free = LowestFreeSlot();
    double namesake = FindWindowByTitle(title);
    CheckWaitingLines(free, out);
    if (free == 0) {
        Add(out, kWindowTableFull, "the window table is full (10 windows) when this runs: no window is created, and " +
                                       (namesake > 0 ? Window(namesake) + ", of the same title, comes to the front"
                                                     : std::string("no window is active afterwards")));
    } else if (namesake > free) {
        Add(out, kNamesakeActivated, "a window titled " + Quoted(title) + " is already in slot " + Slot(namesake) +
                                         ": that one comes to the front, and the new window (slot " + Slot(free) +
                                         ") stays behind it");
    }
}

// SHOWBAR and MIN paint the taskbar themselves, a button for every window in use.
void CheckTaskbar(std::vector<StateFinding>& out) {
    int off = TaskbarTitlesOffScreen();
    if (off == 0) return;
    std::string n = std::to_string(off);
    Add(out, kTaskbarTitlesOffScreen, "the taskbar gets a button per window, and " +
                                          (off == 1 ? "the title of one lies" : "the titles of " + n + " lie") +
                                          " past the screen's right edge when this runs: each painting of the "
                                          "taskbar counts " + n + (off == 1 ? " error" : " errors"));
}

// MIN and DEL name a slot; neither asks whether a window is in it.
void CheckSlotCommand(std::string_view line, std::string_view keyword, std::vector<StateFinding>& out) {
    double slot = ReadNumber(line.substr(ArgumentStart(keyword) - 1));
    if (!WindowSlot(slot)) return;   // no slot at all: the line alone says so
    bool minimise = keyword == kMin;
    if (minimise) CheckTaskbar(out);   // the minimise animation slides the taskbar in and paints it
    if (HasWindow(slot)) return;
    if (minimise)
        Add(out, kNoWindowToMinimise, "there is no window in slot " + Slot(slot) + " when this runs: nothing is "
                                      "minimised, but the minimise animation plays (with the size slot " + Slot(slot) +
                                          " last had)");
    else
        Add(out, kNoWindowToClose, "there is no window in slot " + Slot(slot) + " when this runs: nothing is closed");
}

}  // namespace

void CheckStateAtStart(std::string_view line, std::vector<StateFinding>& out) {
    if (line == kMsgBox || HasPrefix(line, kSay)) CheckBox(line, out);
    if (HasPrefix(line, kSayIn)) CheckSayIn(line, out);
    if (HasPrefix(line, kCreateWindow)) CheckCreateWindow(line, out);
    if (line == kShowBar) CheckTaskbar(out);
    if (HasPrefix(line, kMin)) CheckSlotCommand(line, kMin, out);
    if (HasPrefix(line, kDel)) CheckSlotCommand(line, kDel, out);
}

void WindowsAtStart(std::string_view line, std::vector<std::string>& titles, int& opens, std::string& opensTitle) {
    titles.assign(kWindowSlots, "");
    for (int i = 1; i <= kWindowSlots; i++)
        if (HasWindow(i)) titles[static_cast<size_t>(i - 1)] = std::string(WindowSlot(i)->title.View());
    opens = 0;
    if (HasPrefix(line, kCreateWindow)) opensTitle = std::string(line.substr(ArgumentStart(kCreateWindow) - 1));
    else if (HasPrefix(line, kSay)) opensTitle = "Message Box";
    else if (line == kMsgBox) opensTitle = "RADU - Error!";
    else return;
    opens = LowestFreeSlot();
}

}  // namespace front::check
