// The speaker: each beep is a quarter second of an 800 Hz square wave, queued, never waited for; the device open only around beeps.
#pragma once
#include <cstdint>

namespace front {

constexpr int kSoundRate = 44100;
constexpr int kBeepHz = 800;
constexpr int kBeepSamples = kSoundRate / 4;
constexpr int16_t kBeepLevel = 6000;
constexpr int kMaxQueuedBeeps = 4;         // beeps beyond this many waiting are dropped

// Looks for an audio device; without one every beep is silent. The device is opened
// for a beep and let go again a while after the last one has played.
void OpenSound();
void CloseSound();
// One beep, from now (the wall clock nowUs), after any still playing.
void PlayBeep(int64_t nowUs);
// At every turn: the device goes once its last beep has played and a while has passed.
void LetSoundGoWhenDue(int64_t nowUs);
// The wall clock time at which the open device is to go; 0 when none is open.
int64_t SoundGoesAtUs();

// One beep's samples, mono, at kSoundRate.
void MakeBeep(int16_t out[kBeepSamples]);

}  // namespace front
