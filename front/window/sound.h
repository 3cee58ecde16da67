// The speaker: each beep is a quarter second of an 800 Hz square wave, queued, never waited for.
#pragma once
#include <cstdint>

namespace front {

constexpr int kSoundRate = 44100;
constexpr int kBeepHz = 800;
constexpr int kBeepSamples = kSoundRate / 4;
constexpr int16_t kBeepLevel = 6000;
constexpr int kMaxQueuedBeeps = 4;         // beeps beyond this many waiting are dropped

// Opens an audio device if there is one; without one every beep is silent.
void OpenSound();
void CloseSound();
void PlayBeep();

// One beep's samples, mono, at kSoundRate.
void MakeBeep(int16_t out[kBeepSamples]);

}  // namespace front
