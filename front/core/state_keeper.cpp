// Keeps a run resumable: checkpoints at quiet moments, the inputs since with their turns, the files read; and replays them.
#include "front/core/state_keeper.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <type_traits>

#include "front/core/idle.h"
#include "front/core/memory_file.h"
#include "front/core/run.h"
#include "front/core/state_shell.h"
#include "pc/disk.h"
#include "shell/shell.h"

namespace front {

namespace {

struct Checkpoint {
    bool atPowerOn = true;
    std::unique_ptr<pc::Machine> machine;   // large: kept off the stack
    std::string shell;
    // The machine's screen is the one its screenVersion says, in this run's line of
    // machines: a machine with the same version has the same pixels.
    bool screenKnown = false;
    bool screenAsBefore = false;            // it has the screen of the checkpoint numbered before
};

// Every checkpoint taken or put back, of every run, in turn.
uint64_t checkpointNumber = 0;

struct Keeper {
    bool on = false;
    bool running = false;                   // inside RunShell
    pc::ServiceHook front = nullptr;        // the front end's own turn
    pc::DiskHook underlying = nullptr;      // the disk hook the front end set, if any
    Checkpoint checkpoint;
    uint64_t calls = 0;                     // turns since the checkpoint
    std::vector<SavedInput> inputs;         // given since the checkpoint
    bool tooManyInputs = false;
    std::map<std::string, std::string> files;   // by host path, as last read
    size_t fileBytes = 0;
    bool tooManyFileBytes = false;
    // A resumed run on its way to the saved moment.
    std::unique_ptr<SavedState> replay;
    size_t replayNext = 0;
    uint64_t replayCalls = 0;
    bool resumeAtQuietMoment = false;
    bool resuming = false;                  // the next run goes on from a state
    bool replayFailed = false;
    CheckpointNote note;
    SpanNote spanNote = nullptr;
};
Keeper keeper;

void TakeCheckpoint(bool atPowerOn) {
    Checkpoint& c = keeper.checkpoint;
    if (keeper.spanNote) keeper.spanNote(keeper.calls, keeper.inputs);
    if (!c.machine) c.machine = std::make_unique<pc::Machine>();
    const pc::Machine& m = pc::M();
    // The screen is most of the machine, and in a quiet stretch the same from one to the next.
    c.screenAsBefore = !atPowerOn && c.screenKnown && c.machine->screenVersion == m.screenVersion;
    if (c.screenAsBefore) {
        static_assert(std::is_trivially_copyable_v<pc::Machine>);
        auto* to = reinterpret_cast<unsigned char*>(c.machine.get());
        const auto* from = reinterpret_cast<const unsigned char*>(&m);
        std::memcpy(to, from, pc::kPixelsAt);
        std::memcpy(to + pc::kPixelsEnd, from + pc::kPixelsEnd, sizeof m - pc::kPixelsEnd);
    } else {
        *c.machine = m;
    }
    c.screenKnown = true;
    checkpointNumber++;
    c.machine->input = nullptr;
    c.atPowerOn = atPowerOn;
    c.shell = atPowerOn ? std::string() : ShellStateBytes();
    keeper.calls = 0;
    keeper.inputs.clear();
    keeper.tooManyInputs = false;
    if (keeper.note) keeper.note();
}

// The top of the main loop: a checkpoint now and then, never while a file is open.
void AtQuiet() {
    const pc::Machine& m = pc::M();
    if (!m.input && m.timeUs - keeper.checkpoint.machine->timeUs >= kCheckpointEveryUs) TakeCheckpoint(false);
    // A replay of slept time skips the passes that change nothing but the time.
    if (SkipQuietPasses() && m.timeUs - keeper.checkpoint.machine->timeUs >= kCheckpointEveryUs) TakeCheckpoint(false);
}

void NoteInput(const GivenInput& input) {
    if (!keeper.running) return;   // given before the run: part of the power-on machine
    if (keeper.inputs.size() >= kMostStateInputs) {
        keeper.tooManyInputs = true;
        return;
    }
    keeper.inputs.push_back(SavedInput{keeper.calls, input});
}

void Turn() {
    keeper.calls++;
    if (keeper.replay) {
        keeper.replayCalls++;
        const std::vector<SavedInput>& inputs = keeper.replay->inputs;
        while (keeper.replayNext < inputs.size() && inputs[keeper.replayNext].call == keeper.replayCalls)
            GiveAgain(inputs[keeper.replayNext++].input);
        // The machine is deterministic: a state that does not lead back to its own
        // moment, turn for turn and microsecond for microsecond, is damaged.
        const int64_t now = pc::M().timeUs, moment = keeper.replay->momentUs;
        if (now > moment || (keeper.replayCalls == keeper.replay->calls && now != moment) || pc::M().ended) {
            keeper.replayFailed = true;
            keeper.replay.reset();
            throw pc::MachineStopped{};
        }
        if (keeper.replayCalls < keeper.replay->calls) return;
        keeper.replay.reset();   // the saved moment: the front end goes on from here
    }
    if (keeper.front) keeper.front();
}

const std::string* KeptFile(const std::string& path) {
    auto it = keeper.files.find(path);
    return it == keeper.files.end() ? nullptr : &it->second;
}

// Reads the whole stream into the kept files and serves that copy; a file that would
// take the kept files past their limit is read from its own stream, and the run can no
// longer be saved. A file that fails as it is read is not kept either: the shell reads
// it from its own stream and meets the failure itself, as it would keeping no states.
FILE* KeepFile(const std::string& path, FILE* f) {
    const std::string* old = KeptFile(path);
    size_t room = kMostStateFileBytes - (keeper.fileBytes - (old ? old->size() : 0));
    std::string bytes;
    char buffer[65536];
    size_t n;
    while (bytes.size() <= room && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    if (std::ferror(f)) {
        std::rewind(f);
        return f;
    }
    if (bytes.size() > room) {
        keeper.tooManyFileBytes = true;
        std::rewind(f);
        return f;
    }
    std::fclose(f);
    keeper.fileBytes = keeper.fileBytes - (old ? old->size() : 0) + bytes.size();
    std::string& kept = keeper.files[path];
    kept = std::move(bytes);
    return OpenMemoryFile(kept);
}

// On the way to a saved moment, a file is read as the run read it; from there on, as
// the host has it now, or as the state kept it when the host has it no more.
FILE* OpenKeptFile(const char* path) {
    const std::string* kept = KeptFile(path);
    if (keeper.replay && kept) return OpenMemoryFile(*kept);
    FILE* f = keeper.underlying ? keeper.underlying(path) : pc::OpenRegularFile(path);
    if (!f) return kept ? OpenMemoryFile(*kept) : nullptr;
    return KeepFile(path, f);
}

}  // namespace

void KeepStates() {
    keeper.on = true;
    SetRunKeeper(RunKeeper{KeptTurn, ResumingAtQuietMoment, EndKeptRun});
}

void StopKeepingStates() {
    CheckpointNote note = std::move(keeper.note);
    SpanNote spanNote = keeper.spanNote;
    keeper = Keeper{};
    // The listeners are the front end's, for every run it makes: a resume keeps them.
    keeper.note = std::move(note);
    keeper.spanNote = spanNote;
    SetRunKeeper(RunKeeper{});
}

bool KeepingStates() { return keeper.on; }

void KeepStatesAfresh() {
    CheckpointNote note = std::move(keeper.note);
    StopKeepingStates();
    KeepStates();
    keeper.note = std::move(note);
}

void NoteCheckpoints(CheckpointNote note) { keeper.note = std::move(note); }

bool SaveStateNow(int64_t momentMs, SavedState& state, std::string& why) {
    if (!keeper.on || !keeper.checkpoint.machine) return why = "this run keeps no states", false;
    if (pc::M().ended) return why = "the shell has ended (SHUTDOWN), so there is no moment to go on from", false;
    if (keeper.calls == 0) return why = "the shell has not started yet", false;
    if (keeper.tooManyInputs || pc::M().timeUs - keeper.checkpoint.machine->timeUs > kMostReplayUs)
        return why = "the shell has been busy too long since it was last idle (two minutes)", false;
    if (keeper.tooManyFileBytes) return why = "the run has read more than a state holds (15 MiB of files)", false;
    state.momentMs = momentMs;
    state.momentUs = pc::M().timeUs;
    state.calls = keeper.calls;
    state.atPowerOn = keeper.checkpoint.atPowerOn;
    state.machine = *keeper.checkpoint.machine;
    state.shell = keeper.checkpoint.shell;
    state.inputs = keeper.inputs;
    KeptDisk(state);
    return true;
}

void KeptDisk(SavedState& state) {
    state.diskFolder = pc::DiskFolder();
    state.mappedName = pc::MappedDiskName();
    state.mappedPath = pc::MappedDiskPath();
    state.files.clear();
    for (const auto& [path, bytes] : keeper.files) state.files.push_back(SavedFile{path, bytes});
}

const pc::Machine* LastCheckpointMachine() {
    return keeper.checkpoint.atPowerOn ? nullptr : keeper.checkpoint.machine.get();
}

const std::string& LastCheckpointShell() { return keeper.checkpoint.shell; }

void NoteSpans(SpanNote note) { keeper.spanNote = note; }

uint64_t TurnsSinceCheckpoint() { return keeper.calls; }

void CountSkippedTurns(uint64_t turns) { keeper.calls += turns; }

const std::vector<SavedInput>& InputsSinceCheckpoint() { return keeper.inputs; }

const pc::Machine& CheckpointMachine() { return keeper.checkpoint.machine ? *keeper.checkpoint.machine : pc::M(); }

bool CheckpointAtPowerOn() { return keeper.checkpoint.atPowerOn; }

uint64_t CheckpointNumber() { return checkpointNumber; }

bool CheckpointScreenAsBefore() { return keeper.checkpoint.screenAsBefore; }

bool SaveStateBytes(int64_t momentMs, std::string& bytes, std::string& why) {
    auto state = std::make_unique<SavedState>();
    if (!SaveStateNow(momentMs, *state, why)) return false;
    bytes = EncodeState(*state);
    return true;
}

void ResumeState(std::unique_ptr<SavedState> state) {
    StopKeepingStates();
    KeepStates();
    pc::CloseInputFileIfOpen();
    pc::M() = state->machine;
    pc::M().input = nullptr;
    ResetShell();
    if (!state->atPowerOn) PutShellState(state->shell);
    pc::SetDiskFolder(state->diskFolder);
    pc::MapDiskName(state->mappedName, state->mappedPath);
    for (SavedFile& f : state->files) {
        keeper.fileBytes += f.bytes.size();
        keeper.files[f.path] = std::move(f.bytes);
    }
    keeper.checkpoint.machine = std::make_unique<pc::Machine>(state->machine);
    keeper.checkpoint.atPowerOn = state->atPowerOn;
    keeper.checkpoint.shell = state->shell;
    keeper.checkpoint.screenKnown = true;   // the machine now is the checkpoint's
    checkpointNumber++;
    keeper.resumeAtQuietMoment = !state->atPowerOn;
    keeper.resuming = true;
    // A state taken at a quiet moment itself (the rewind's) has nothing to replay.
    if (state->calls > 0) keeper.replay = std::move(state);
}

bool ResumingAtQuietMoment() { return keeper.on && keeper.resumeAtQuietMoment; }

bool ReplayingToMoment() { return keeper.replay != nullptr; }

bool ReplayFailed() { return keeper.replayFailed; }

pc::ServiceHook KeptTurn(pc::ServiceHook frontTurn) {
    if (!keeper.on) return frontTurn;
    keeper.front = frontTurn;
    keeper.running = true;
    if (!keeper.resuming) TakeCheckpoint(true);
    keeper.resuming = false;
    keeper.calls = 0;
    keeper.underlying = pc::CurrentDiskHook();
    pc::SetDiskHook(OpenKeptFile);
    pc::SetQuietHook(AtQuiet);
    NoteGivenInput(NoteInput);
    return Turn;
}

void EndKeptRun() {
    if (!keeper.running) return;
    keeper.running = false;
    if (keeper.replay) keeper.replayFailed = true;   // stopped before its moment
    keeper.front = nullptr;
    keeper.resumeAtQuietMoment = false;
    keeper.resuming = false;
    keeper.replay.reset();
    pc::SetDiskHook(keeper.underlying);
    pc::SetQuietHook(nullptr);
    NoteGivenInput(nullptr);
}

}  // namespace front
