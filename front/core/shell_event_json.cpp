// Writes shell events and the shell's tree as JSON, for the trace and the page alike.
#include "front/core/shell_event_json.h"

#include <algorithm>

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

// A point strictly inside a band measured back from the right edge, in the title bar.
void PutPoint(JsonWriter& j, const char* name, double x, double y) {
    j.Key(name);
    j.Open('{');
    j.Key("x"); j.Number(x);
    j.Key("y"); j.Number(y);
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
    // Where a click presses each title-bar button: the middle of its band, half way down the bar.
    const double right = static_cast<double>(w.left) + w.width;
    const double y = w.top + kTitleBarHeight / 2;
    j.Key("buttons");
    j.Open('{');
    PutPoint(j, "close", right - (kCloseFrom + kCloseTo) / 2, y);
    PutPoint(j, "minimise", right - (kMinimiseFrom + kMinimiseTo) / 2, y);
    PutPoint(j, "maximise", right - (kMaximiseFrom + kMaximiseTo) / 2, y);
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
        PutPoint(j, "point", k * kTaskbarButtonPitch + kTaskbarButtonPitch / 2, (kTaskbarBandEdge + kScreenBottom) / 2);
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
    for (const MenuItem& item : MenuItems()) {
        j.Open('{');
        j.Key("item"); j.Text(item.label);
        PutPoint(j, "point", desk.menuX + kMenuSize / 2, desk.menuY + item.row * kMenuRowHeight + kMenuRowHeight / 2);
        j.Close('}');
    }
    j.Close(']');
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
