// A run's recent past: its checkpoints packed as changes, the inputs after each, and the shell's events with their moments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/shell_events.h"
#include "front/core/state_file.h"

namespace front {

// The history holds at least this much of the run, within this many bytes: the oldest
// checkpoints go first, a group at a time, and the events before them with them.
constexpr int64_t kHistoryKeepsUs = 10 * 60 * 1000000LL;
constexpr size_t kHistoryMostBytes = 32u << 20;
// One checkpoint of this many is packed whole, the others as their changes from the one
// before; showing a moment unpacks at most this many.
constexpr int kHistoryGroup = 32;

// From the next run on, the run's history is kept (and states with it, state_keeper.h).
// A fresh run (power-on) begins a new history.
void KeepHistory();
bool KeepingHistory();

// The front end hands every shell event here as its sink gets it, and calls
// NoteHistoryTurn first thing at each of its turns, where the events since have their
// moment: a state that goes on from there shows what the event did.
void NoteHistoryEvent(const ShellEvent& e);
void NoteHistoryTurn();
// Whether an event came since the last call (a step to the next event, or command, stops there).
bool HistoryEventCame(bool commandsOnly);

// The events kept, as JSON Lines (the trace's form), from event number from on.
// Numbers go up from the run's first event; a history cut short (Resume from here) or
// begun anew changes its generation, and the numbers after the cut are given again.
uint64_t HistoryFirstEvent();
uint64_t HistoryEventEnd();
uint64_t HistoryGeneration();
std::string HistoryEventLines(uint64_t from);
// The moment event n's state goes on from, in machine microseconds; -1 when not kept.
int64_t HistoryEventMomentUs(uint64_t n);

// The span of machine time the history covers, and what it takes.
int64_t HistoryOldestUs();
int64_t HistoryNewestUs();
size_t HistoryBytes();
size_t HistoryCheckpoints();

// Going into the past. The first step away saves the present (SaveStateNow), which
// BackToNow gives back; from then until BackToNow or ResumeFromHere the history stays
// as it was, and what the run does meanwhile is kept aside. Each gives the state for the
// front end to resume (ResumeState); nullptr with the reason when the moment is not kept
// or the present cannot be saved.
std::unique_ptr<SavedState> HistoryStateAtEvent(uint64_t n, std::string& why);
// The latest checkpoint or event's moment at or before the machine time us (the oldest
// checkpoint, when before it).
std::unique_ptr<SavedState> HistoryStateAtTime(int64_t us, std::string& why);
bool AwayFromNow();
// The present as it was when the run left it; nullptr when not away.
std::unique_ptr<SavedState> BackToNow();
// What came after the moment the run went back to is dropped; what the run has done since
// becomes the history's end, and the run goes on from where it stands.
void ResumeFromHere();

}  // namespace front
