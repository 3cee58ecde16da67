// Writes shell events and the shell's tree as JSON, for the trace and the page alike.
#include "front/core/shell_event_json.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/state.h"
#include "desktop/desktop.h"
#include "desktop/menu_layout.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "taskbar/taskbar_layout.h"
#include "windows/frame_layout.h"
#include "windows/windows.h"

namespace front {

namespace {

constexpr double kUsPerMs = 1000;

void PutPlace(JsonWriter& j, const ShellEvent& e, bool size) {
    j.Key("left"); j.Number(e.numbers[0]);
    j.Key("top"); j.Number(e.numbers[1]);
    if (!size) return;
    j.Key("width"); j.Number(e.numbers[2]);
    j.Key("height"); j.Number(e.numbers[3]);
}

void PutSlotTitle(JsonWriter& j, const ShellEvent& e) {
    j.Key("slot"); j.Integer(e.slot);
    j.Key("title"); j.Text(e.text.View());
}

constexpr double kPointerRight = kScreenRight - 1, kPointerBottom = kScreenBottom - 1;   // the mouse's last pixels
constexpr double kOpenPointStep = 10;   // the grid searched for a point to open the menu at

// How far back from a window's right edge its buttons begin: a click there meets one
// even where the window itself is narrower.
double ButtonsFrom() {
    double from = 0;
    for (const TitleButtonBand& b : TitleButtons()) from = b.from > from ? b.from : from;
    return from;
}

// Whether a click at (x, y) meets the title bar of no shown window of slots 1 .. before - 1.
// The click dispatcher tries the windows in slot order, whatever their stacking, and one of
// those would take the click (a button pressed, or the window brought forward) first.
bool ClearOfTitleBars(double x, double y, int before) {
    for (int s = 1; s < before; s++) {
        const WindowRecord* w = WindowSlot(s);
        if (!(w->layer > 0) || w->shown != 1) continue;
        const double L = w->left, T = w->top, R = L + w->width;
        const bool inBar = T < y && y < T + kTitleBarHeight;
        if (inBar && ((L < x && x < R) || (R - ButtonsFrom() < x && x < R))) return false;
    }
    return true;
}

const char* ButtonName(TitleButton button) {
    switch (button) {
        case TitleButton::Close: return "close";
        case TitleButton::Minimise: return "minimise";
        case TitleButton::Maximise: return "maximise";
    }
    return "";
}

struct Point {
    bool found = false;
    double x = 0, y = 0;
};

// The whole pixel strictly inside (x0, x1) x (y0, y1), on the screen and clear of the title
// bars of slots before `before`, nearest the middle of the box, found by a search on a grid
// of `step` pixels; none when there is no such pixel.
Point ClearPoint(double x0, double x1, double y0, double y1, int before, double step = 1, double nearX = -1,
                 double nearY = -1) {
    Point best;
    double bestDistance = 0;
    const double mx = nearX >= 0 ? nearX : (x0 + x1) / 2, my = nearY >= 0 ? nearY : (y0 + y1) / 2;
    for (double y = std::max(std::floor(y0) + 1, 0.0); y < y1 && y <= kPointerBottom; y += step) {
        for (double x = std::max(std::floor(x0) + 1, 0.0); x < x1 && x <= kPointerRight; x += step) {
            const double d = (x - mx) * (x - mx) + (y - my) * (y - my);
            if (best.found && d >= bestDistance) continue;
            if (!ClearOfTitleBars(x, y, before)) continue;
            best = {true, x, y};
            bestDistance = d;
        }
    }
    return best;
}

// Where a click does what the element says, or null when every such pixel is covered by a
// title bar the click would reach first (or lies off the screen).
void PutPoint(JsonWriter& j, const char* name, const Point& p) {
    j.Key(name);
    if (!p.found) {
        j.Open('{');
        j.Key("x"); j.Separate(); j.out += "null";
        j.Key("y"); j.Separate(); j.out += "null";
        j.Close('}');
        return;
    }
    j.Open('{');
    j.Key("x"); j.Number(p.x);
    j.Key("y"); j.Number(p.y);
    j.Close('}');
}

void PutWindow(JsonWriter& j, int slot, const WindowRecord& w) {
    j.Open('{');
    j.Key("slot"); j.Integer(slot);
    j.Key("title"); j.Text(w.title.View());
    j.Key("left"); j.Integer(w.left);
    j.Key("top"); j.Integer(w.top);
    j.Key("width"); j.Integer(w.width);
    j.Key("height"); j.Integer(w.height);
    j.Key("shown"); j.Bool(w.shown == 1);
    j.Key("minimised"); j.Bool(w.shown != 1);
    j.Key("maximised"); j.Bool(IsMaximised(w));
    j.Key("active"); j.Bool(desk.activeWindow == slot);
    j.Key("lines");
    j.Open('[');
    int next = 0;
    while (const TextLineRecord* line = NextLineOf(slot, &next)) j.Text(line->text.View());
    j.Close(']');
    // Where a click presses each title-bar button: inside its band, clear of earlier slots' bars.
    const double right = static_cast<double>(w.left) + w.width;
    const double top = w.top, bottom = top + kTitleBarHeight;
    j.Key("buttons");
    j.Open('{');
    for (const TitleButtonBand& b : TitleButtons())
        PutPoint(j, ButtonName(b.button), ClearPoint(right - b.from, right - b.to, top, bottom, slot));
    j.Close('}');
    j.Close('}');
}

void PutWindows(JsonWriter& j) {
    int order[kWindowSlots];
    int count = 0;
    for (int s = 1; s <= kWindowSlots; s++)
        if (WindowSlot(s)->layer > 0) order[count++] = s;
    std::stable_sort(order, order + count, [](int a, int b) { return WindowSlot(a)->layer < WindowSlot(b)->layer; });
    j.Key("windows");
    j.Open('[');
    for (int i = 0; i < count; i++) PutWindow(j, order[i], *WindowSlot(order[i]));
    j.Close(']');
}

// The buttons as the last painting laid them out, one per used window in slot order.
void PutTaskbar(JsonWriter& j) {
    j.Key("taskbar");
    j.Open('{');
    j.Key("shown"); j.Bool(desk.taskbarState > StateNumber(TaskbarState::Hidden));
    j.Key("pinned"); j.Bool(TaskbarIs(TaskbarState::Pinned));
    j.Key("buttons");
    j.Open('[');
    int k = 0;
    for (int s = 1; s <= kWindowSlots; s++) {
        const WindowRecord* w = WindowSlot(s);
        if (!(w->layer > 0)) continue;
        j.Open('{');
        j.Key("slot"); j.Integer(s);
        j.Key("title"); j.Text(w->title.View());
        j.Key("active"); j.Bool(w->layer == kTopLayer);
        // Its column, below the band's edge; the windows are tried before the taskbar.
        const double x0 = k * kTaskbarButtonPitch - 1;
        PutPoint(j, "point", ClearPoint(x0, x0 + 1 + kTaskbarButtonPitch, kTaskbarBandEdge, kScreenBottom, kWindowSlots + 1));
        j.Close('}');
        k++;
    }
    j.Close(']');
    j.Close('}');
}

void PutMenu(JsonWriter& j) {
    j.Key("menu");
    j.Open('{');
    j.Key("open"); j.Bool(desk.menuOpen == 1);
    j.Key("left"); j.Number(desk.menuX);
    j.Key("top"); j.Number(desk.menuY);
    j.Key("items");
    j.Open('[');
    // The windows are tried before the menu, so its points are clear of every title bar.
    const int all = kWindowSlots + 1;
    bool rowTaken[static_cast<int>(kMenuSize / kMenuRowHeight)] = {};
    for (const MenuItem& item : MenuItems()) {
        j.Open('{');
        j.Key("item"); j.Text(item.label);
        const double top = desk.menuY + item.row * kMenuRowHeight;
        PutPoint(j, "point", ClearPoint(desk.menuX, desk.menuX + kMenuSize, top, top + kMenuRowHeight, all));
        if (item.row >= 0 && item.row < static_cast<int>(std::size(rowTaken))) rowTaken[item.row] = true;
        j.Close('}');
    }
    j.Close(']');
    // A click on the row no item names closes the menu, as a click beside it does.
    Point close;
    for (int row = 0; row < static_cast<int>(std::size(rowTaken)) && !close.found; row++) {
        if (rowTaken[row]) continue;
        const double top = desk.menuY + row * kMenuRowHeight;
        close = ClearPoint(desk.menuX, desk.menuX + kMenuSize, top, top + kMenuRowHeight, all);
    }
    PutPoint(j, "closePoint", close);
    // A right click opens the menu where the pointer is; this spot is clear of every title
    // bar (whose buttons a right click presses too), nearest the pointer.
    PutPoint(j, "openPoint", ClearPoint(-1, kMenuLeftLimit, -1, kMenuTopLimit, all, kOpenPointStep, desk.mouseX, desk.mouseY));
    j.Close('}');
}

}  // namespace

void PutShellEvent(JsonWriter& j, const ShellEvent& e) {
    j.Open('{');
    j.Key("t"); j.Number(static_cast<double>(e.timeUs) / kUsPerMs);
    j.Key("event"); j.Text(ShellEventName(e.kind));
    switch (e.kind) {
        case ShellEventKind::WindowOpened:
        case ShellEventKind::WindowMaximised:
            PutSlotTitle(j, e);
            PutPlace(j, e, true);
            break;
        case ShellEventKind::WindowClosed:
        case ShellEventKind::WindowMinimised:
        case ShellEventKind::WindowRestored:
        case ShellEventKind::WindowRaised:
            PutSlotTitle(j, e);
            break;
        case ShellEventKind::WindowMoved:
            j.Key("slot"); j.Integer(e.slot);
            PutPlace(j, e, false);
            break;
        case ShellEventKind::LineSaid:
            j.Key("slot"); j.Integer(e.slot);
            j.Key("text"); j.Text(e.text.View());
            break;
        case ShellEventKind::MenuOpened:
            PutPlace(j, e, false);
            break;
        case ShellEventKind::MenuChosen:
            j.Key("item"); j.Text(e.text.View());
            break;
        case ShellEventKind::CommandQueued:
            j.Key("text"); j.Text(e.text.View());
            j.Key("due");
            if (e.dueNow) j.Text("NOW");
            else j.Number(e.numbers[0]);
            break;
        case ShellEventKind::CommandStarted:
            j.Key("text"); j.Text(e.text.View());
            break;
        case ShellEventKind::CommandDropped:
            j.Key("text"); j.Text(e.text.View());
            j.Key("reason"); j.Text(e.reason);
            break;
        case ShellEventKind::Error:
            j.Key("text"); j.Text(e.text.View());
            j.Key("count"); j.Number(e.numbers[0]);
            break;
        default:
            break;
    }
    j.Close('}');
}

std::string ShellTreeJson() {
    const pc::Machine& m = pc::M();
    JsonWriter j;
    j.Open('{');
    j.Key("t"); j.Number(static_cast<double>(m.timeUs) / kUsPerMs);
    PutWindows(j);
    PutTaskbar(j);
    PutMenu(j);
    j.Key("pointer");
    j.Open('{');
    j.Key("x"); j.Number(desk.mouseX);
    j.Key("y"); j.Number(desk.mouseY);
    j.Key("buttons"); j.Number(desk.mouseButtons);
    j.Key("shown"); j.Bool(m.pointerCounter == 0);
    j.Close('}');
    j.Close('}');
    return j.out;
}

}  // namespace front
