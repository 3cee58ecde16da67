// Command queue and seconds clock, the command interpreter and the script file reader.
#pragma once
#include <string_view>

#include "base/numbers.h"
#include "base/state.h"

// The seconds counter runs 1 .. kSecondsCounterWrap and then starts again at 1.
constexpr float kSecondsCounterWrap = 32000;

constexpr std::string_view kNowTag = "NOW";
constexpr double kSecondLength = 1.0;   // a second is counted once more than this has passed

// Checked access to the queue: positions 1..kQueueSize, otherwise nullptr.
const QueueEntry* QueueSlot(double position);

// An entry that finds every place taken is dropped without a word; QueueIsFull says beforehand.
void EnqueueCommand(std::string_view due, std::string_view command);
bool QueueIsFull();
void RemoveCommand(double position);
void RunDueCommands();
void TickSeconds();

void ExecuteCommand(std::string_view line);
// The command line now running (the innermost, when a nested pass runs one), or empty
// outside any; kept only while shell events are wanted.
std::string_view CommandRunning();
// The script a READ command names (the name as written, from character 6 on), or empty
// when the line is no READ command.
std::string_view ScriptNamedByRead(std::string_view line);
void ReadScript(std::string_view name);
// Marks that a failure has just happened, for the script reader's next look: the trap's mark.
void FlagFailure();
