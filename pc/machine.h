// The virtual PC: screen memory, mouse, keyboard, clock, speaker, random generator and disk channel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pc/measures.h"

namespace pc {

// The fixed 16-colour palette, red, green, blue for each colour number.
struct Rgb { uint8_t r, g, b; };
extern const Rgb kPalette[kColours];

enum class ScreenMode { Text, Graphics };

struct Machine {
    // Display
    ScreenMode mode = ScreenMode::Text;
    uint8_t pixels[kScreenHeight][kScreenWidth] = {};
    uint64_t screenVersion = 0;            // grows whenever a pixel may have changed
    int textColour = 15;
    int cursorRow = 1, cursorColumn = 1;   // 1-based text cell
    // Mouse driver and the hardware behind it
    int pointerCounter = -1;               // pointer on screen only while 0
    int hwMouseX = 320, hwMouseY = 240, hwButtons = 0;  // what the hardware reports
    uint64_t mouseReads = 0;               // readings the driver has taken (function 3)
    // Keyboard buffer, a ring of key texts (one or two characters each)
    char keys[kKeyBufferSize][2] = {};
    int keyLength[kKeyBufferSize] = {};
    int keyHead = 0, keyCount = 0;
    // Clock: machine time since power-on and the time of day it started at
    int64_t timeUs = 0;
    double startSeconds = 12 * 3600.0;
    // Speaker and random generator
    int beeps = 0;
    uint64_t randomState = 1;
    // The one input channel
    FILE* input = nullptr;
    bool inputFailed = false;              // a read failed and the failure is not yet reported
    bool inputEnded = false;               // after a read failure the channel reads as ended
    int inputBlockBytes = 0;               // bytes read since the last whole disk block
    // End of the program
    bool ended = false;
    int exitCode = 0;
    // Front-end turn suppression (see HoldFrontEnd)
    int holdDepth = 0;
};

// Where the screen's pixels lie in the machine's bytes: most of them, and copied apart
// where a quiet stretch leaves them as they were.
constexpr size_t kPixelsAt = offsetof(Machine, pixels);
constexpr size_t kPixelsEnd = kPixelsAt + sizeof Machine::pixels;

// The one machine; M() is inline because every primitive and service asks for it.
extern Machine theMachine;
inline Machine& M() { return theMachine; }

// Powers the machine on afresh: black text screen, pointer hidden, empty buffers,
// clock at the given seconds since midnight. Closes a channel left open.
void ResetMachine(double startSeconds);

// Thrown to stop the machine from inside any service call: by EndProgram, and by a
// front end that ends the run (a quit event, a time limit, the window closed).
struct MachineStopped {};

// The front end's turn: called at the start of every service call, so that a front
// end can take input, present the screen and pace the clock whatever the shell is doing.
using ServiceHook = void (*)();
void SetServiceHook(ServiceHook hook);
// The quiet moment: the top of the shell's main loop, where nothing is under way and the
// whole state of the shell and the machine is data (no pass is nested, no file is open).
// A front end that keeps saved states listens there; with no listener it costs a test.
using QuietHook = void (*)();
extern QuietHook theQuietHook;
void SetQuietHook(QuietHook hook);
inline void AtQuietMoment() {
    if (theQuietHook) theQuietHook();
}
// The disk behind the input channel. Without a hook a name opens the host's file of that
// name, relative to the current folder; a front end may serve the names itself instead:
// its hook returns a stream open for reading, or nullptr when it has no such file.
using DiskHook = FILE* (*)(const char* name);
void SetDiskHook(DiskHook hook);
DiskHook CurrentDiskHook();
// Closes the input channel if a stopped run left it open.
void CloseInputFileIfOpen();
// The first step of every service call: the installed hook runs (unless held).
void GiveFrontEndItsTurn();
// While held (nesting), service calls do not give the front end its turn; used while
// the screen briefly shows scratch work that must never be presented.
void HoldFrontEnd(bool hold);

void ElapseUs(int64_t us);
double SecondsOfDay();                     // machine clock as seconds since midnight, 0 <= s < 86400
double SecondsOfDayAt(int64_t timeUs);     // the same at another machine time

// The mouse hardware, fed by front ends and tests: the position and buttons it reports
// at the next reading.
void SetMouseHardware(int x, int y, int buttons);

// Keyboard buffer, fed by front ends. Returns false when the buffer is full.
bool PushKey(const char* text, int length);
// Takes the oldest key; returns its length (0 when none waits).
int PopKey(char out[2]);

// Random generator
void SeedRandomState(uint64_t seed);
uint32_t NextRandom24();

}  // namespace pc
