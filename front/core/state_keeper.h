// Keeping a run resumable: a checkpoint at quiet moments, the inputs given since, and the files read.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front/core/state_file.h"
#include "pc/machine.h"

namespace front {

// A checkpoint is taken at the first quiet moment this much machine time after the last,
// so a resumed state replays at most about this much of a run that was idle lately.
constexpr int64_t kCheckpointEveryUs = 500000;

// From the next run on (RunShell), the run is kept resumable until StopKeepingStates: at
// power-on, and at quiet moments, its machine and shell are copied; every input given
// since is noted with its turn; every file the machine reads is read whole and kept, and
// served from memory. A run that keeps no states pays nothing for this.
void KeepStates();
void StopKeepingStates();
bool KeepingStates();
// Keeps states of a fresh run: nothing kept of the runs before (files, checkpoint), the
// checkpoint note as it was.
void KeepStatesAfresh();

// Told of each checkpoint as it is taken (the rewind ring keeps them); none by default.
using CheckpointNote = std::function<void()>;
void NoteCheckpoints(CheckpointNote note);

// The state of the moment now, from inside a front end's turn (or after the run has
// stopped, for its end); false with the reason when it cannot be saved.
bool SaveStateNow(int64_t momentMs, SavedState& state, std::string& why);
// The machine's disk and the files the run has kept, into a state.
void KeptDisk(SavedState& state);
// The checkpoint just taken (for CheckpointNote): its machine, nullptr at power-on, and
// its shell (state_shell.h).
const pc::Machine* LastCheckpointMachine();
const std::string& LastCheckpointShell();

// For a front end that keeps a run's history (history.h): told just before each checkpoint
// replaces the last, of the turns and the inputs given since that one; and, at any moment
// of the run, the same so far, and the last checkpoint's machine even at power-on (where
// start-up runs first from it).
using SpanNote = void (*)(uint64_t turns, const std::vector<SavedInput>& inputs);
void NoteSpans(SpanNote note);
uint64_t TurnsSinceCheckpoint();
// Turns that passes skipped at a quiet moment would have taken (idle.h).
void CountSkippedTurns(uint64_t turns);
const std::vector<SavedInput>& InputsSinceCheckpoint();
const pc::Machine& CheckpointMachine();
bool CheckpointAtPowerOn();
// Checkpoints are numbered in the order taken (a resume's put back among them), across
// runs; whether the last one's screen is that of the one numbered before it, unchanged
// (its screenVersion the same), which then was not copied again.
uint64_t CheckpointNumber();
bool CheckpointScreenAsBefore();

// The same, as a state file's bytes.
bool SaveStateBytes(int64_t momentMs, std::string& bytes, std::string& why);

// The next RunShell goes on from the state rather than powering on: the checkpoint's
// machine, shell and disk are put back now, and the run gives the inputs again, turn by
// turn, with the front end's turns left out (nothing presented, nothing written), until
// the saved moment; the front end takes its turns from there. Also keeps states.
void ResumeState(std::unique_ptr<SavedState> state);
// Whether the next (or present) run goes on from a quiet moment, without start-up.
bool ResumingAtQuietMoment();
// True while a resumed run has not yet reached its saved moment.
bool ReplayingToMoment();
// The resumed run stopped because its state did not lead back to its moment (a state
// damaged behind a good checksum); the run has written nothing. Cleared by the next resume.
constexpr const char* kReplayFailedReason = "it is damaged (it does not lead back to its own moment)";
bool ReplayFailed();

// What KeepStates gives RunShell (run.h's RunKeeper): the turn that counts and replays
// around the front end's, and the run's end.
pc::ServiceHook KeptTurn(pc::ServiceHook frontTurn);
void EndKeptRun();

}  // namespace front
