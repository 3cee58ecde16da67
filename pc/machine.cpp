// The virtual PC's state, its clock, keyboard buffer, random generator and front-end turns.
#include "pc/machine.h"

#include <cmath>
#include <cstring>

namespace pc {

// Keeps the state of one global machine, which the functions here change in place. A service call
// gives the front end its turn through EnterService. Keys pushed by a front end wait in a ring
// until PopKey takes them, and the time of day is worked out from the start time plus the elapsed
// microseconds.
const Rgb kPalette[kColours] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

Machine theMachine;
QuietHook theQuietHook = nullptr;

namespace {
// Both hooks live outside Machine, so ResetMachine leaves them installed.
ServiceHook theHook = nullptr;
DiskHook theDiskHook = nullptr;
}  // namespace

void ResetMachine(double startSeconds) {
    Machine& m = theMachine;
    // Must come before the assignment below, which overwrites the stream pointer with null.
    if (m.input) std::fclose(m.input);
    m = Machine{};
    // A negative start becomes 0 and a late one wraps: 90000 gives 3600.
    m.startSeconds = std::fmod(std::fmax(startSeconds, 0.0), kDaySeconds);
    m.screenVersion = 1;
}

void SetServiceHook(ServiceHook hook) { theHook = hook; }

void SetQuietHook(QuietHook hook) { theQuietHook = hook; }

void SetDiskHook(DiskHook hook) { theDiskHook = hook; }
DiskHook CurrentDiskHook() { return theDiskHook; }

void CloseInputFileIfOpen() {
    if (theMachine.input) std::fclose(theMachine.input);
    theMachine.input = nullptr;
}

void GiveFrontEndItsTurn() {
    if (theHook && theMachine.holdDepth == 0) theHook();
}

// Every hold needs its own release, because the hook runs only at depth 0.
void HoldFrontEnd(bool hold) { theMachine.holdDepth += hold ? 1 : -1; }

void ElapseUs(int64_t us) { theMachine.timeUs += us; }

double SecondsOfDay() { return SecondsOfDayAt(theMachine.timeUs); }

double SecondsOfDayAt(int64_t timeUs) {
    double s = theMachine.startSeconds + static_cast<double>(timeUs) / 1e6;
    // Wraps past midnight: start 86399 plus 2000000 us is 86401, giving 1.
    return std::fmod(s, kDaySeconds);
}

void SetMouseHardware(int x, int y, int buttons) {
    M().hwMouseX = x;
    M().hwMouseY = y;
    M().hwButtons = buttons;
}

bool PushKey(const char* text, int length) {
    Machine& m = theMachine;
    // The length test keeps the copy inside a two-byte slot.
    if (length < 1 || length > 2 || m.keyCount >= kKeyBufferSize - 1) return false;
    // With head 14 and 3 keys waiting, the slot is 17 % 16 = 1.
    int slot = (m.keyHead + m.keyCount) % kKeyBufferSize;
    std::memcpy(m.keys[slot], text, static_cast<size_t>(length));
    m.keyLength[slot] = length;
    m.keyCount++;
    return true;
}

int PopKey(char out[2]) {
    Machine& m = theMachine;
    if (m.keyCount == 0) return 0;
    int length = m.keyLength[m.keyHead];
    // Only length bytes are written, with no terminator.
    std::memcpy(out, m.keys[m.keyHead], static_cast<size_t>(length));
    m.keyHead = (m.keyHead + 1) % kKeyBufferSize;
    m.keyCount--;
    return length;
}

// A 64-bit linear congruential generator; the top 24 bits give single-precision units.
void SeedRandomState(uint64_t seed) { theMachine.randomState = seed * 2862933555777941757ULL + 3037000493ULL; }

uint32_t NextRandom24() {
    uint64_t& s = theMachine.randomState;
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // Leaves 0 to 16777215, dropping the low bits, which repeat with short periods in such a
    // generator.
    return static_cast<uint32_t>(s >> 40);
}

}  // namespace pc
