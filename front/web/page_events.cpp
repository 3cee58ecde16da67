// The shell's events and tree for the page: events gathered as JSON Lines until the page's script takes them.
#include <emscripten.h>

#include <string>

#include "base/shell_events.h"
#include "front/core/history.h"
#include "front/core/shell_event_json.h"
#include "front/core/state_keeper.h"

namespace {

// The page takes the events at its next turn; should it not (a tab stopped in a debugger),
// later ones are passed over beyond this, so memory stays bounded.
constexpr size_t kMostPendingBytes = 1 << 20;

front::JsonWriter pending;
bool told = false;

// Said once for each batch, so that the page takes them all at one turn of its own.
EM_JS(void, TellShellEvents, (), {
    if (Module.tivoraShellEvents) Module.tivoraShellEvents();
});

void TakeEvent(const ShellEvent& e) {
    front::NoteHistoryEvent(e);
    // What a run does again on its way to a moment of its past, or away from its present,
    // was said before or is not the run's own: the page's listeners hear the present alone.
    if (front::ReplayingToMoment() || front::AwayFromNow()) return;
    if (pending.out.size() >= kMostPendingBytes) return;
    pending.first = true;
    front::PutShellEvent(pending, e);
    pending.out += '\n';
    if (told) return;
    told = true;
    TellShellEvents();
}

}  // namespace

extern "C" {

// Whether the shell's events are gathered for the page.
EMSCRIPTEN_KEEPALIVE void WebWatchShellEvents(int on) { SetShellEventSink(on ? TakeEvent : nullptr); }

// The events since the last call, one JSON object a line, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebTakeShellEvents() {
    static std::string taken;
    taken.swap(pending.out);
    pending.out.clear();
    told = false;
    return taken.c_str();
}

// The shell as it stands (front/core/shell_event_json.h), valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* WebShellTree() {
    static std::string text;
    text = front::ShellTreeJson();
    return text.c_str();
}

}  // extern "C"
