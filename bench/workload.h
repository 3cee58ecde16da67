// The shell states the figures are taken in: a busy desktop, a started shell, chained scripts.
#pragma once
#include "figures.h"
#include "shell/shell.h"   // RunOnePassThenPollKey, as Main runs it
#include <cstdint>
#include <string>

namespace bench {

constexpr int kBusyWindows = 10;
constexpr int kBusyLines = 50;
constexpr int kScriptFileItems = kChainFileItems;   // under the queue's 100 places, so a whole file is queued

// A fresh machine and shell on the graphics screen with the limits start-up sets, and
// no front end: service calls cost only their own work.
void PowerOn();

// A folder of its own, made the current directory while the bench runs, removed at exit.
const std::string& ScratchDir();
// A folder of its own in memory-backed storage (/dev/shm; the scratch folder where there
// is none), removed at exit: outputs timed there cost their making, not the disk's.
const std::string& MemoryScratchDir();
void WriteScratchFile(const std::string& name, const std::string& content);

// Ten windows on layers 1 to 10 with five text lines each, painted. False, with the
// reason, when the window manager does not hold them (it is not built yet).
bool BuildBusyDesktop(std::string* why);

// Runs the shell's start-up (Main) from power-on with the given start.app, stopped just
// before the first main-loop pass, then runs passes until the queue is empty. Returns
// false, with the reason, when the shell does not settle.
bool StartShell(const std::string& startApp, std::string* why);

// Machine time at which the last StartShell's start-up ended, in microseconds.
int64_t StartUpTimeUs();

// A start script with a little of everything: windows, lines, a message box, the taskbar.
extern const char* const kSampleScript;


// Writes the scripts the script figures run: chain0.app .. chain11.app, each of
// kScriptFileItems items, BEEP lines and at the end READ of the next file (the last
// reads the first again), and self.app, kSelfReadingItems items ending in READ of itself.
// A run of any length reads the same files, so only the shell's own cost can grow with it.
constexpr int kChainFiles = 12;
void WriteCommandChain();

}  // namespace bench
