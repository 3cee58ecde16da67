// Pause, speed, saved states and the rewind's ring of checkpoints, as the window's keys use them.
#include "front/window/machine_keys.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include "front/core/events.h"
#include "front/core/message_text.h"
#include "front/core/state_keeper.h"
#include "front/host/state_io.h"
#include "front/window/clock.h"
#include "front/window/host_x11.h"
#include "front/window/input.h"
#include "front/window/save_place.h"
#include "front/window/title.h"
#include "front/window/view.h"
#include "pc/machine.h"

namespace front {

namespace {

// A checkpoint of the ring: the machine and the shell as they were, packed as a state's content is.
struct RingEntry {
    int64_t timeUs = 0;
    uint64_t screenVersion = 0;
    size_t rawBytes = 0;   // before packing
    std::string packed;
};

struct MachineKeys {
    bool paused = false;
    std::deque<RingEntry> ring;
    std::unique_ptr<SavedState> restart;   // the state the next run goes on from
    std::string restartNote;
    // The state Ctrl+F2 saved last, wherever it went: the current folder may not take
    // one, and then Ctrl+F3 must still find it in the pictures or home folder.
    std::string lastSaved;
};
MachineKeys keys;

void Say(const std::string& line) { std::fprintf(stderr, "tivora: %s\n", line.c_str()); }

std::string FileName(const std::string& path) { return ShownValue(std::filesystem::path(path).filename().string()); }

std::string SpeedText(double speed) {
    if (speed >= 1) return std::to_string(static_cast<int>(speed)) + "x";
    return speed == 0.5 ? "1/2x" : "1/4x";
}

void ShowMode() {
    std::string mode;
    if (keys.paused) mode = "paused (Pause resumes)";
    if (PaceSpeed() != 1) mode += (mode.empty() ? "" : ", ") + SpeedText(PaceSpeed()) + " speed";
    SetTitleMode(mode);
}

// The checkpoint just taken, into the ring; those older than the ring keeps go. One that
// shows the same picture as the last kept is left out: an idle shell's half seconds all
// look alike, and packing each would be most of the idle window's work.
void KeepCheckpoint() {
    const pc::Machine* m = LastCheckpointMachine();
    if (!m) return;
    if (!keys.ring.empty() && keys.ring.back().screenVersion == m->screenVersion && keys.ring.back().timeUs < m->timeUs)
        return;
    std::string raw(reinterpret_cast<const char*>(m), sizeof *m);
    raw += LastCheckpointShell();
    RingEntry e{m->timeUs, m->screenVersion, raw.size(), PackStateBytes(raw)};
    if (e.packed.empty()) return;
    while (!keys.ring.empty() && keys.ring.back().timeUs >= e.timeUs) keys.ring.pop_back();   // time went back
    keys.ring.push_back(std::move(e));
    while (keys.ring.front().timeUs < m->timeUs - kRewindKeepsUs) keys.ring.pop_front();
}

// A ring entry unpacked as a state that goes on from its quiet moment with nothing to replay.
std::unique_ptr<SavedState> Unpack(const RingEntry& e) {
    std::string raw;
    if (!UnpackStateBytes(e.packed, e.rawBytes, raw) || raw.size() < sizeof(pc::Machine)) return nullptr;
    auto s = std::make_unique<SavedState>();
    std::memcpy(static_cast<void*>(&s->machine), raw.data(), sizeof(pc::Machine));
    s->machine.input = nullptr;
    s->shell = raw.substr(sizeof(pc::Machine));
    s->momentUs = s->machine.timeUs;
    s->momentMs = (s->momentUs + 999) / 1000;
    KeptDisk(*s);
    return s;
}

void RestartWith(std::unique_ptr<SavedState> state, const std::string& note) {
    keys.restart = std::move(state);
    keys.restartNote = note;
    RequestRestart();
}

}  // namespace

void StartMachineKeys() {
    keys = MachineKeys{};
    KeepStates();
    NoteCheckpoints(KeepCheckpoint);
}

void TogglePause() {
    keys.paused = !keys.paused;
    ShowMode();
}

bool Paused() { return keys.paused; }

void HalveSpeed() {
    SetPaceSpeed(std::max(kSlowestSpeed, PaceSpeed() / 2));
    ShowMode();
}

void DoubleSpeed() {
    SetPaceSpeed(std::min(kFastestSpeed, PaceSpeed() * 2));
    ShowMode();
}

void SaveMachineState() {
    const int64_t momentMs = (pc::M().timeUs + 999) / 1000;
    std::string why;
    SaveOutcome o = SaveNumbered(SaveFolders(), "tivstate", [momentMs](const std::string& path, std::string& reason) {
        return WriteStateFile(path, momentMs, &reason);
    });
    if (!o.saved) {
        Say("the state could not be saved: " + o.passedOver);
        ShowTitleNote("the state could not be saved");
        return;
    }
    std::string where = EscapedText(o.path);
    if (!o.passedOver.empty()) where += " (not saved in " + o.passedOver + ")";
    Say("state saved as " + where + "; Ctrl+F3 resumes the last one saved");
    ShowTitleNote("saved " + FileName(o.path));
    keys.lastSaved = o.path;
}

void ResumeLastState() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!keys.lastSaved.empty() && fs::is_regular_file(keys.lastSaved, ec)) {
        TakeStateFile(keys.lastSaved);
        return;
    }
    fs::path newest;
    fs::file_time_type newestTime{};
    for (const auto& entry : fs::directory_iterator(".", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("tivora-", 0) != 0 || !IsStateName(name) || !entry.is_regular_file(ec)) continue;
        fs::file_time_type t = entry.last_write_time(ec);
        if (newest.empty() || t > newestTime || (t == newestTime && name > newest.filename().string())) {
            newest = entry.path();
            newestTime = t;
        }
    }
    if (newest.empty()) {
        Say("no saved state (tivora-NNN.tivstate) in this folder; Ctrl+F2 saves one");
        ShowTitleNote("no saved state here");
        return;
    }
    TakeStateFile(fs::absolute(newest, ec).lexically_normal().string());
}

void TakeStateFile(const std::string& path) {
    if (RestartRequested() || QuitRequested()) return;
    std::unique_ptr<SavedState> state;
    std::string error;
    if (!ReadStateFile(path, state, error)) {
        Say("cannot resume " + error);
        ShowTitleNote("cannot resume " + FileName(path));
        return;
    }
    Say("resuming " + EscapedText(path));
    RestartWith(std::move(state), "resumed " + FileName(path));
}

void Rewind() {
    if (keys.ring.empty() || RestartRequested() || QuitRequested()) {
        ShowTitleNote("nothing to rewind to yet");
        return;
    }
    size_t at = keys.ring.size();
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    do {
        if (at > 0) at--;
        auto shown = Unpack(keys.ring[at]);
        if (!shown) return;
        // The run ends for the restart from here, so its machine may show the past.
        pc::M() = shown->machine;
        pc::M().screenVersion++;
        SetTitleMode("rewinding: " + FormatClock(pc::SecondsOfDay()) + " (let go of F8 to go on)");
        PresentView();
        SDL_Delay(static_cast<Uint32>(kRewindStepUs / 1000));
        SDL_PumpEvents();
    } while (held[SDL_SCANCODE_F8] && !HostWindowLost());
    auto state = Unpack(keys.ring[at]);
    keys.ring.resize(at + 1);
    ShowMode();
    if (state) RestartWith(std::move(state), "rewound to " + FormatClock(pc::SecondsOfDayAt(state->momentUs)));
}

std::unique_ptr<SavedState> TakeRestartState() {
    if (!keys.restart) keys.ring.clear();   // a fresh script: another run's past
    return std::move(keys.restart);
}

std::string RestartStateNote() { return keys.restartNote; }

}  // namespace front
