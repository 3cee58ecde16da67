// The source side of an XDND drop: enter, position, drop, hand over the text/uri-list, wait for the finish.
#include "front/window/tests/xdnd_drop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace xsession {

namespace {

// Plays the dragging program as an X client of its own, with a separate connection and a tiny
// unmapped window that owns the drag selection. DropFile sends enter and position, then reacts to
// what comes back: a status leads to the drop or to leaving, a selection request is answered with
// the file's URI, and a finished message ends the exchange. The error text is set ahead to the
// answer being awaited, so that a timeout names the step that stalled.
constexpr long kXdndVersion = 5;
constexpr int kAnswerMs = 5000;

struct Atoms {
    Atom aware, proxy, selection, enter, position, status, drop, finished, leave, copy, uriList;
};

Atoms InternAtoms(Display* d) {
    auto a = [d](const char* name) { return XInternAtom(d, name, False); };
    return {a("XdndAware"), a("XdndProxy"), a("XdndSelection"), a("XdndEnter"), a("XdndPosition"), a("XdndStatus"),
            a("XdndDrop"),  a("XdndFinished"),  a("XdndLeave"), a("XdndActionCopy"), a("text/uri-list")};
}

// A message about target, sent to where the target has it go: its proxy, when it names one
// that names itself too, as a file manager's drag does.
Window messagesTo = 0;

void Send(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; i++) e.xclient.data.l[i] = data[i];
    XSendEvent(d, messagesTo ? messagesTo : target, False, NoEventMask, &e);
    XFlush(d);
}

Window ProxyOf(Display* d, Window w, Atom proxy) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, w, proxy, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

// file:// and the path, each byte outside the unreserved set and "/" as %XX.
std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    // The byte must be unsigned: 0xC3 then prints as %C3, while a negative char would be widened
    // to eight digits and cut off by the buffer.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    // A text/uri-list ends each of its lines with CR LF, even a single one.
    return uri + "\r\n";
}

// The version the target announces in its XdndAware property; 0 when it takes no drops.
long TargetVersion(Display* d, Window target, const Atoms& atoms) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(d, target, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32) {
        // Xlib returns format 32 properties as an array of long, so the value is read as a long
        // and not as 32 bits.
        version = *reinterpret_cast<long*>(data);
    }
    if (data) XFree(data);
    return version;
}

// Hands the file list to the window that asks for the selection.
void AnswerSelectionRequest(Display* d, const XSelectionRequestEvent& r, const Atoms& atoms, const std::string& uri) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // None tells the requestor it was refused; it stays so for a target other than the URI list.
    reply.xselection.property = None;
    if (r.target == atoms.uriList && r.property != None) {
        // The data must be in the property before the notify goes out, since the requestor reads
        // it on that event.
        XChangeProperty(d, r.requestor, r.property, atoms.uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uri.data()), static_cast<int>(uri.size()));
        reply.xselection.property = r.property;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
    XFlush(d);
}

}  // namespace

bool DropFile(const std::string& display, const std::string& windowId, const std::string& path, int x, int y,
              std::string& error, bool* taken) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) {
        error = "cannot open the display";
        return false;
    }
    Window target = std::strtoul(windowId.c_str(), nullptr, 10);
    Window root = DefaultRootWindow(d);
    Atoms atoms = InternAtoms(d);
    long version = std::min(TargetVersion(d, target, atoms), kXdndVersion);
    Window proxy = ProxyOf(d, target, atoms.proxy);
    messagesTo = proxy != 0 && ProxyOf(d, proxy, atoms.proxy) == proxy ? proxy : 0;
    Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    bool finished = false;
    if (version < 3) {
        error = "the window is not XdndAware";
    } else {
        std::string uri = FileUri(path);
        XSetSelectionOwner(d, atoms.selection, source, CurrentTime);
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(d, target, root, x, y, &rootX, &rootY, &child);
        Send(d, target, atoms.enter, static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0);
        Send(d, target, atoms.position, static_cast<long>(source), 0, (rootX << 16) | rootY, CurrentTime,
             static_cast<long>(atoms.copy));
        error = "no XdndStatus from the window";
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
        while (!finished && std::chrono::steady_clock::now() < end) {
            if (XPending(d) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == SelectionRequest) {
                AnswerSelectionRequest(d, e.xselectionrequest, atoms, uri);
            } else if (e.type == ClientMessage && e.xclient.message_type == atoms.status) {
                if ((e.xclient.data.l[1] & 1) == 0) {
                    error = "the window refused the drop";
                    Send(d, target, atoms.leave, static_cast<long>(source), 0, 0, 0, 0);
                    break;
                }
                error = "no XdndFinished from the window";
                Send(d, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            } else if (e.type == ClientMessage && e.xclient.message_type == atoms.finished) {
                finished = true;
                if (taken) *taken = (e.xclient.data.l[1] & 1) != 0;
            }
        }
    }
    XDestroyWindow(d, source);
    XCloseDisplay(d);
    return finished;
}

}  // namespace xsession
