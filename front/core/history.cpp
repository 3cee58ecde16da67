// A run's recent past: checkpoints packed as their changes, the inputs after each, the shell's events at their moments.
#include "front/core/history.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "front/core/history_pack.h"
#include "front/core/json_writer.h"
#include "front/core/shell_event_json.h"
#include "front/core/state_keeper.h"
#include "pc/machine.h"

namespace front {

namespace {

// A checkpoint as the history keeps it: the machine and the shell's bytes (state_shell.h)
// packed, whole or as the changes from the checkpoint before it; and the inputs given
// after it, with their turns counted from it, up to the next one.
struct Checkpoint {
    uint64_t turn = 0;      // the run's turns before it
    int64_t timeUs = 0;
    bool atPowerOn = false;
    bool whole = false;
    bool plain = false;     // not packed at all: the power-on's, taken in the first picture's way
    size_t rawBytes = 0;
    std::string packed;
    std::vector<SavedInput> inputs;
};

// An event at its moment: the front end's first turn after it was said.
struct Moment {
    uint64_t turn = 0;
    int64_t timeUs = 0;
    std::string line;       // as the trace writes it
};

struct Track {
    std::deque<Checkpoint> checkpoints;
    std::deque<Moment> events;
    std::string lastRaw;    // the newest checkpoint unpacked, which the next is packed against
    uint64_t lastRawNumber = 0;   // its number (state_keeper.h CheckpointNumber)
    int sinceWhole = kHistoryGroup;
    size_t bytes = 0;
};

struct History {
    bool on = false;
    Track kept;                         // the run's past up to the present
    Track aside;                        // what the run does while away from the present
    uint64_t firstEvent = 0;            // the number of kept.events[0]
    uint64_t generation = 0;
    uint64_t spanStart = 0;             // the turns before the keeper's checkpoint
    std::vector<SavedInput>* spanInputs = nullptr;   // where the open span's inputs go when it ends
    std::vector<std::string> waiting;   // events said since the last turn
    bool eventCame = false, commandCame = false;
    // Away from the present.
    std::unique_ptr<SavedState> present;
    size_t base = 0;                    // the checkpoint of kept the run went back to
    uint64_t baseTurn = 0;              // the moment's turn; events after it go on Resume from here
    std::vector<SavedInput> baseInputs; // the base's span as the run gave it again
    bool asideLost = false;             // the run went on away longer than the history holds
};
History history;

size_t InputBytes(const std::vector<SavedInput>& inputs) {
    size_t n = inputs.size() * sizeof(SavedInput);
    for (const SavedInput& i : inputs) n += i.input.text.capacity();
    return n;
}

std::string Unpacked(const Track& t, size_t i) {
    size_t whole = i;
    while (whole > 0 && !t.checkpoints[whole].whole) whole--;
    std::string raw(t.checkpoints[i].rawBytes, '\0');
    for (size_t k = whole; k <= i; k++) {
        if (t.checkpoints[k].plain) raw = t.checkpoints[k].packed;
        else UnpackCheckpoint(t.checkpoints[k].packed, raw);
    }
    return raw;
}

size_t TrackBytes(const Track& t) {
    size_t n = t.lastRaw.capacity();
    for (const Checkpoint& c : t.checkpoints) n += sizeof c + c.packed.capacity() + InputBytes(c.inputs);
    for (const Moment& m : t.events) n += sizeof m + m.line.capacity();
    return n;
}

// The oldest group goes while the history holds more than it must keep or more bytes than it may.
void Prune() {
    Track& t = history.kept;
    for (;;) {
        size_t next = 1;
        while (next < t.checkpoints.size() && !t.checkpoints[next].whole) next++;
        if (next >= t.checkpoints.size()) return;
        const bool old = t.checkpoints.back().timeUs - t.checkpoints[next].timeUs >= kHistoryKeepsUs;
        if (!old && t.bytes <= kHistoryMostBytes) return;
        for (size_t k = 0; k < next; k++) {
            t.bytes -= sizeof(Checkpoint) + t.checkpoints.front().packed.capacity() + InputBytes(t.checkpoints.front().inputs);
            t.checkpoints.pop_front();
        }
        while (!t.events.empty() && t.events.front().turn <= t.checkpoints.front().turn) {
            t.bytes -= sizeof(Moment) + t.events.front().line.capacity();
            t.events.pop_front();
            history.firstEvent++;
        }
    }
}

void StartAnew() {
    const bool on = history.on;
    const uint64_t generation = history.generation + 1;
    history = History{};
    history.on = on;
    history.generation = generation;
}

void OnSpan(uint64_t turns, const std::vector<SavedInput>& inputs) {
    if (!history.on) return;
    history.spanStart += turns;
    if (!history.spanInputs) return;
    *history.spanInputs = inputs;
    if (history.spanInputs != &history.baseInputs)
        (history.present ? history.aside : history.kept).bytes += InputBytes(inputs);
    history.spanInputs = nullptr;
}

void OnCheckpoint() {
    if (!history.on) return;
    if (CheckpointAtPowerOn()) StartAnew();   // only a fresh run takes one: a resume does not
    Track& t = history.present ? history.aside : history.kept;
    // What the run does away from its present is kept within the same bytes; beyond them
    // it is no longer kept, and Resume from here begins the history anew.
    if (history.present && (history.asideLost || history.aside.bytes > kHistoryMostBytes)) {
        history.asideLost = true;
        history.spanInputs = nullptr;
        return;
    }
    // The checkpoint's bytes in pieces: the machine, its input closed at a checkpoint, and
    // the shell. A checkpoint comes twice a second of machine time, idle or not, and the
    // machine is mostly its screen: one that is packed against the one before is compared
    // where it stands, and only its changes are written into the copy kept; a screen the
    // keeper found unchanged since the checkpoint before is not looked at.
    const pc::Machine& m = CheckpointMachine();
    const char* bytes = reinterpret_cast<const char*>(&m);
    const FILE* closed = nullptr;
    constexpr size_t kInputAt = offsetof(pc::Machine, input), kAfterInput = kInputAt + sizeof closed;
    static_assert(pc::kPixelsEnd <= kInputAt);
    const std::string_view pieces[] = {{bytes, kInputAt}, {reinterpret_cast<const char*>(&closed), sizeof closed},
                                       {bytes + kAfterInput, sizeof m - kAfterInput}, LastCheckpointShell()};
    const bool screenAsBefore = CheckpointScreenAsBefore() && t.lastRawNumber + 1 == CheckpointNumber();
    Checkpoint c;
    c.turn = history.spanStart;
    c.timeUs = m.timeUs;
    c.atPowerOn = CheckpointAtPowerOn();
    c.rawBytes = sizeof m + pieces[3].size();
    c.whole = c.atPowerOn || t.sinceWhole + 1 >= kHistoryGroup || c.rawBytes != t.lastRaw.size();
    c.plain = c.atPowerOn;
    const size_t keptBefore = t.lastRaw.capacity();
    if (c.whole) {
        std::string raw;
        raw.reserve(c.rawBytes);
        for (std::string_view piece : pieces) raw += piece;
        if (c.plain) c.packed = raw;
        else PackCheckpoint(raw, nullptr, c.packed);
        t.lastRaw = std::move(raw);
    } else {
        size_t at = 0;
        for (std::string_view piece : pieces) {
            // The screen is in the first piece, the machine's own bytes.
            if (at == 0 && screenAsBefore)
                PackCheckpoint(piece, t.lastRaw.data(), c.packed, pc::kPixelsAt, sizeof m.pixels);
            else PackCheckpoint(piece, t.lastRaw.data() + at, c.packed);
            at += piece.size();
        }
        UnpackCheckpoint(c.packed, t.lastRaw);
    }
    t.lastRawNumber = CheckpointNumber();
    t.sinceWhole = c.whole ? 0 : t.sinceWhole + 1;
    t.bytes += sizeof c + c.packed.capacity() + t.lastRaw.capacity() - keptBefore;
    t.checkpoints.push_back(std::move(c));
    history.spanInputs = &t.checkpoints.back().inputs;
    if (!history.present) Prune();
}

// The state that goes on from turn of kept checkpoint i's span, at momentUs.
std::unique_ptr<SavedState> StateAt(size_t i, uint64_t turn, int64_t momentUs) {
    const Checkpoint& c = history.kept.checkpoints[i];
    auto s = std::make_unique<SavedState>();
    const std::string raw = Unpacked(history.kept, i);
    std::memcpy(static_cast<void*>(&s->machine), raw.data(), sizeof(pc::Machine));
    s->machine.input = nullptr;
    s->shell = raw.substr(sizeof(pc::Machine));
    s->atPowerOn = c.atPowerOn;
    s->calls = turn - c.turn;
    // Inputs given at the moment's own turn came after it.
    for (const SavedInput& input : c.inputs)
        if (input.call < s->calls) s->inputs.push_back(input);
    s->momentUs = momentUs;
    s->momentMs = (momentUs + 999) / 1000;
    KeptDisk(*s);
    return s;
}

// The present saved, the first time the run goes away from it.
bool Leave(std::string& why) {
    if (history.present) return true;
    auto present = std::make_unique<SavedState>();
    if (!SaveStateNow((pc::M().timeUs + 999) / 1000, *present, why)) return false;
    if (!history.kept.checkpoints.empty()) history.kept.checkpoints.back().inputs = present->inputs;
    history.present = std::move(present);
    return true;
}

void GoTo(size_t i, uint64_t turn) {
    history.aside = Track{};
    history.asideLost = false;
    history.base = i;
    history.baseTurn = turn;
    history.baseInputs.clear();
    history.spanInputs = &history.baseInputs;
    history.spanStart = history.kept.checkpoints[i].turn;
    history.waiting.clear();
}

}  // namespace

void KeepHistory() {
    history.on = true;
    KeepStates();
    NoteCheckpoints(OnCheckpoint);
    NoteSpans(OnSpan);
}

bool KeepingHistory() { return history.on; }

void BeginHistoryAnew() { StartAnew(); }

void NoteHistoryEvent(const ShellEvent& e) {
    if (!history.on || ReplayingToMoment()) return;   // a replay says again what was said
    JsonWriter j;
    PutShellEvent(j, e);
    history.waiting.push_back(std::move(j.out));
    history.eventCame = true;
    if (e.kind == ShellEventKind::CommandStarted) history.commandCame = true;
}

void NoteHistoryTurn() {
    if (history.waiting.empty()) return;
    Track& t = history.present ? history.aside : history.kept;
    const uint64_t turn = history.spanStart + TurnsSinceCheckpoint();
    for (std::string& line : history.waiting) {
        t.bytes += sizeof(Moment) + line.capacity();
        t.events.push_back(Moment{turn, pc::M().timeUs, std::move(line)});
    }
    history.waiting.clear();
}

bool HistoryEventCame(bool commandsOnly) {
    const bool came = commandsOnly ? history.commandCame : history.eventCame;
    history.eventCame = history.commandCame = false;
    return came;
}

uint64_t HistoryFirstEvent() { return history.firstEvent; }
uint64_t HistoryEventEnd() { return history.firstEvent + history.kept.events.size(); }
uint64_t HistoryGeneration() { return history.generation; }

std::string HistoryEventLines(uint64_t from) {
    std::string out;
    for (uint64_t n = from < history.firstEvent ? history.firstEvent : from; n < HistoryEventEnd(); n++) {
        out += history.kept.events[n - history.firstEvent].line;
        out += '\n';
    }
    return out;
}

int64_t HistoryEventMomentUs(uint64_t n) {
    if (n < history.firstEvent || n >= HistoryEventEnd()) return -1;
    return history.kept.events[n - history.firstEvent].timeUs;
}

int64_t HistoryOldestUs() { return history.kept.checkpoints.empty() ? 0 : history.kept.checkpoints.front().timeUs; }
int64_t HistoryNewestUs() {
    if (history.present) return history.present->momentUs;
    return pc::M().timeUs;
}
size_t HistoryBytes() { return history.kept.bytes + history.aside.bytes; }
size_t HistoryCheckpoints() { return history.kept.checkpoints.size(); }

std::unique_ptr<SavedState> HistoryStateAtEvent(uint64_t n, std::string& why) {
    if (n < history.firstEvent || n >= HistoryEventEnd()) return why = "that event is no longer kept", nullptr;
    const Moment m = history.kept.events[n - history.firstEvent];
    const auto& cps = history.kept.checkpoints;
    size_t i = cps.size();
    while (i > 0 && cps[i - 1].turn >= m.turn) i--;
    if (i == 0) return why = "that event is no longer kept", nullptr;
    if (!Leave(why)) return nullptr;
    GoTo(i - 1, m.turn);
    return StateAt(i - 1, m.turn, m.timeUs);
}

std::unique_ptr<SavedState> HistoryStateAtTime(int64_t us, std::string& why) {
    const auto& cps = history.kept.checkpoints;
    if (cps.empty()) return why = "nothing is kept yet", nullptr;
    size_t i = cps.size() - 1;
    while (i > 0 && cps[i].timeUs > us) i--;
    // An event's moment nearer before it: checkpoints come only at quiet moments, so a
    // busy stretch has events but none.
    const auto& events = history.kept.events;
    size_t e = events.size();
    while (e > 0 && events[e - 1].timeUs > us) e--;
    if (e > 0 && events[e - 1].timeUs > cps[i].timeUs && events[e - 1].turn > cps.front().turn)
        return HistoryStateAtEvent(history.firstEvent + e - 1, why);
    if (!Leave(why)) return nullptr;
    GoTo(i, cps[i].turn);
    return StateAt(i, cps[i].turn, cps[i].timeUs);
}

bool AwayFromNow() { return history.present != nullptr; }

std::unique_ptr<SavedState> BackToNow() {
    if (!history.present) return nullptr;
    history.aside = Track{};
    history.asideLost = false;
    history.waiting.clear();
    Track& t = history.kept;
    history.spanInputs = t.checkpoints.empty() ? nullptr : &t.checkpoints.back().inputs;
    history.spanStart = t.checkpoints.empty() ? 0 : t.checkpoints.back().turn;
    return std::move(history.present);
}

void ResumeFromHere() {
    if (!history.present) return;
    if (history.asideLost) {
        // Only what the run does from its next checkpoint on is kept.
        const uint64_t first = HistoryEventEnd();
        const uint64_t spanStart = history.spanStart;
        StartAnew();
        history.firstEvent = first;
        history.spanStart = spanStart;
        return;
    }
    Track& t = history.kept;
    while (!t.events.empty() && t.events.back().turn > history.baseTurn) t.events.pop_back();
    t.checkpoints.resize(history.base + 1);
    Track& aside = history.aside;
    const bool baseClosed = !aside.checkpoints.empty();
    t.checkpoints.back().inputs = baseClosed ? history.baseInputs : InputsSinceCheckpoint();
    for (Checkpoint& c : aside.checkpoints) t.checkpoints.push_back(std::move(c));
    for (Moment& m : aside.events) t.events.push_back(std::move(m));
    const bool spanOpen = history.spanInputs != nullptr;
    history.spanInputs = spanOpen ? &t.checkpoints.back().inputs : nullptr;
    t.lastRaw.clear();
    t.sinceWhole = kHistoryGroup;   // the next checkpoint is packed whole
    history.aside = Track{};
    history.present.reset();
    history.generation++;
    t.bytes = TrackBytes(t);
    Prune();
}

}  // namespace front
