// The target side of an XDND drop on X11: enter, position, drop, the file list fetched, and a finish that says whether it was taken.
#include "front/window/xdnd_target.h"

#ifdef TIVORA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <string>
#endif

namespace front {

#ifdef TIVORA_WINDOW_X11

namespace {

struct Atoms {
    Atom proxy, typeList, selection, enter, position, status, drop, finished, leave, copy, uriList, property;
};

struct Target {
    Display* display = nullptr;
    Window window = 0;   // the SDL window the sources drop on
    Window proxy = 0;    // ours, which their messages go to
    Atoms atoms{};
    Window source = 0;   // the drag in progress, 0 when none
    bool offered = false;   // the source offers a file list
};
Target target;

void Send(Window to, Atom type, long l1, long l2, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = target.display;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(target.window);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[4] = l4;
    XSendEvent(target.display, to, False, NoEventMask, &e);
    XFlush(target.display);
}

void Finish(bool taken) {
    if (target.source == 0) return;
    Send(target.source, target.atoms.finished, taken ? 1 : 0, taken ? static_cast<long>(target.atoms.copy) : 0, 0);
    target.source = 0;
}

// A source offers its types in the message (three at most) or, when it has more, in its
// XdndTypeList property.
bool OffersFileList(const XClientMessageEvent& m) {
    const Atoms& a = target.atoms;
    if ((m.data.l[1] & 1) == 0) {
        for (int i = 2; i <= 4; i++)
            if (static_cast<Atom>(m.data.l[i]) == a.uriList) return true;
        return false;
    }
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(target.display, static_cast<Window>(m.data.l[0]), a.typeList, 0, 1024, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success && data && format == 32) {
        const Atom* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; i++) found = types[i] == a.uriList;
    }
    if (data) XFree(data);
    return found;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of the list's first file:// URI ("file:///a%20b" or "file://host/a"), "" for none.
std::string FirstPath(const std::string& list) {
    std::string uri = list.substr(0, list.find_first_of("\r\n"));
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return "";
    size_t slash = uri.find('/', scheme.size());
    if (slash == std::string::npos) return "";
    std::string path;
    for (size_t i = slash; i < uri.size(); i++) {
        int high = i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1, low = i + 2 < uri.size() ? HexValue(uri[i + 2]) : -1;
        if (uri[i] == '%' && high >= 0 && low >= 0) {
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

std::string ReadDroppedList() {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::string list;
    if (XGetWindowProperty(target.display, target.proxy, target.atoms.property, 0, 65536, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success && data && format == 8)
        list.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return list;
}

}  // namespace

void TakeHostDrops(SDL_Window* window) {
    if (target.display) XCloseDisplay(target.display);
    target = Target{};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!d) return;
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    target.atoms = {atom("XdndProxy"), atom("XdndTypeList"), atom("XdndSelection"), atom("XdndEnter"),
                    atom("XdndPosition"), atom("XdndStatus"), atom("XdndDrop"), atom("XdndFinished"),
                    atom("XdndLeave"), atom("XdndActionCopy"), atom("text/uri-list"), atom("TIVORA_DROP")};
    target.display = d;
    target.window = info.info.x11.window;
    // Unmapped and never shown: it only receives.
    target.proxy = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    for (Window w : {target.window, target.proxy})
        XChangeProperty(d, w, target.atoms.proxy, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&target.proxy), 1);
    XFlush(d);
}

namespace {

void Handle(const XEvent& x, bool (*take)(const char* path)) {
    const Atoms& a = target.atoms;
    if (x.type == SelectionNotify && x.xselection.requestor == target.proxy) {
        std::string path = x.xselection.property == None ? "" : FirstPath(ReadDroppedList());
        Finish(!path.empty() && take(path.c_str()));
        return;
    }
    if (x.type != ClientMessage) return;
    const XClientMessageEvent& m = x.xclient;
    Window from = static_cast<Window>(m.data.l[0]);
    if (m.message_type == a.enter) {
        target.source = from;
        target.offered = OffersFileList(m);
    } else if (m.message_type == a.position) {
        Send(from, a.status, target.offered ? 1 : 0, 0, target.offered ? static_cast<long>(a.copy) : 0);
    } else if (m.message_type == a.leave) {
        target.source = 0;
    } else if (m.message_type == a.drop) {
        target.source = from;
        if (!target.offered) {
            Finish(false);
            return;
        }
        XConvertSelection(target.display, a.selection, a.uriList, a.property, target.proxy,
                          static_cast<Time>(m.data.l[2]));
        XFlush(target.display);
    }
}

}  // namespace

void PumpHostDrops(bool (*take)(const char* path)) {
    if (!target.display) return;
    while (XPending(target.display) > 0) {
        XEvent x;
        XNextEvent(target.display, &x);
        Handle(x, take);
    }
}

#else

void TakeHostDrops(SDL_Window*) {}
void PumpHostDrops(bool (*)(const char*)) {}

#endif

}  // namespace front
