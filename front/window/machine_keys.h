// The keys that pause, speed up, save, resume and rewind the machine, and the states they resume.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "front/core/state_file.h"

namespace front {

constexpr double kSlowestSpeed = 0.25, kFastestSpeed = 8;
// The rewind keeps a checkpoint of each half second (state_keeper.h) for this long, and
// steps back one each kRewindStepUs of the wall clock while Ctrl+F8 is held.
constexpr int64_t kRewindKeepsUs = 75 * 1000000LL;
constexpr int64_t kRewindStepUs = 33000;

// From the window's start: every checkpoint of the runs goes into the rewind's ring.
void StartMachineKeys();

// Pause: the machine stands still, the window still shows and takes its keys.
void TogglePause();
bool Paused();
// Ctrl+F11 and Ctrl+F12: half and twice the speed, from 1/4x to 8x.
void HalveSpeed();
void DoubleSpeed();

// Ctrl+F2: the state of this moment saved as tivora-NNN.tivstate where screenshots go.
void SaveMachineState();
// Ctrl+F3: the state this window saved last resumed, wherever it went; before any, the
// newest tivora-NNN.tivstate in the current folder.
void ResumeLastState();
// Ctrl+F8, held: the machine goes back, checkpoint by checkpoint, and goes on from where
// the key is let go.
void Rewind();

// A state file dropped on the window or named on its command line: read and checked, and
// the run ended to resume it; a bad one is only reported.
void TakeStateFile(const std::string& path);

// Once the run has ended for a restart: the state it is to go on from, or nullptr when
// the restart is a script's.
std::unique_ptr<SavedState> TakeRestartState();
// What the title says of a restart from a state ("resumed tivora-001.tivstate").
std::string RestartStateNote();

}  // namespace front
