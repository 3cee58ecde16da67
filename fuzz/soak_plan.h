// The soak run's plan: seeded scripts and a long stream of clicks, drags, menu, taskbar and key use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "front/core/events.h"

namespace fuzz {

struct SoakFile {
    std::string name, text;
};

struct SoakPlan {
    std::vector<SoakFile> files;   // start.app and the scripts it reads, written before the run
    front::EventScript script;     // the mouse and the keys, up to the end of the run
    int actions = 0;
};

// The same seed and length always give the same plan. The scripts loop for the whole
// run (one BEEP per round of the loop, so the beeps count the rounds); the gestures
// aim at where the scripts' windows usually stand and, as often, anywhere at all. The
// plan never chooses "ShutDown" and never uses a right click outside the context
// menu, so the shell runs to the end of the time.
SoakPlan MakeSoakPlan(uint64_t seed, int64_t untilMs);

}  // namespace fuzz
