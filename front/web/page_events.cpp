// The shell's events for the page: gathered as JSON Lines while it watches, until its script takes them.
#include "front/web/page_events.h"

#include "base/shell_events.h"
#include "front/core/history.h"
#include "front/core/shell_event_json.h"
#include "front/core/state_keeper.h"
#include "front/web/web_run.h"

namespace front::page {

namespace {

// The page takes the events at its next turn; should it not (a tab stopped in a debugger),
// later ones are passed over beyond this, so memory stays bounded.
constexpr size_t kMostPendingBytes = 1 << 20;

JsonWriter pending;
bool told = false;

void TakeEvent(const ShellEvent& e) {
    front::NoteHistoryEvent(e);
    // What a run does again on its way to a moment of its past, or away from its present,
    // was said before or is not the run's own: the page's listeners hear the present alone.
    if (front::ReplayingToMoment() || front::AwayFromNow()) return;
    if (pending.out.size() >= kMostPendingBytes) return;
    pending.first = true;
    PutShellEvent(pending, e);
    pending.out += '\n';
    if (told) return;
    told = true;   // once for each batch, so that the page takes them all at one turn of its own
    TellShellEventsWaiting();
}

}  // namespace

void WatchShellEvents(bool on) { SetShellEventSink(on ? TakeEvent : nullptr); }

std::string TakeShellEvents() {
    std::string taken;
    taken.swap(pending.out);
    told = false;
    return taken;
}

}  // namespace front::page
