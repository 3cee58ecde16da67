// The benchmarks of the figures table, registered in the order they run.
#pragma once
#include <cstdint>
#include <string>

namespace bench {

// Drawing: FillBox, RedrawDesktop and DrawText, each next to the
// memset of the pixels its finished picture needs stored.
void RegisterScreenFigures();
// The shell: an idle main-loop pass alone and in the headless runner, chained scripts of
// 1k, 10k and 100k commands, a self-reading script, and the queue nearly empty and full.
void RegisterShellFigures();

// The outputs: the README's two GIF recordings, each run with its GIF and without, and
// the PNG of the busy desktop, written to memory-backed storage.
void RegisterOutputFigures();
// gifsicle -O3 and optipng -o7 on the files those made, where they are installed.
void ProbeOutputPeers();
// Saved states: a run last idle 55 s before its moment saved and resumed, beside its dump.
void RegisterStateFigures();

// Names shared with the table.
constexpr const char* kDrawText20 = "DrawText 20 characters";
constexpr const char* kDrawText61 = "DrawText 61 characters";
// Recorded values: the pixels a figure's finished picture needs stored (its floor).
constexpr const char* kPixelsOf = "pixels of ";
constexpr const char* kRedrawDesktopPixels = "pixels of RedrawDesktop";
constexpr const char* kIdlePass = "idle pass";   // the shell alone
// The headless runner idle to two time limits; the difference is 100 000 idle passes.
constexpr int64_t kIdleRunShortMs = 5000, kIdleRunLongMs = 105000;
// Recorded values, in seconds: one idle pass alone (kIdlePass) and in the runner; a command of each script (by
// ScriptName and kSelfReading); an operation at each fill (by QueueFillName).
constexpr const char* kIdleRunPass = "idle pass in the headless runner";
constexpr int kScriptSizes[] = {1000, 10000, 100000};
inline std::string ScriptName(int commands) { return "script " + std::to_string(commands); }
// A script run stops after the last BEEP of a file, so that no file is read for commands
// that do not run: the files of 90 items nearest the size, less their last READ.
constexpr int kChainFileItems = 90;
constexpr int ScriptCommands(int size) { return (size + kChainFileItems / 2) / kChainFileItems * kChainFileItems - 1; }
constexpr const char* kSelfReading = "self-reading script";
// The 10k script again with --trace writing every event (each command is queued, started and
// beeps: three lines) to a file.
constexpr const char* kTracedScript = "script 10000 traced";
constexpr double kTracedEventsPerCommand = 3;
constexpr const char* kTraceFile = "bench-trace.jsonl";
constexpr int kSelfReadingItems = 99;   // each READ fills the queue to one place short of full
constexpr int kSelfReadingCommands = 100 * kSelfReadingItems - 1;   // a hundred rounds, less the last READ
// The recordings whose GIFs are measured, as `make pictures` makes the README's two (the
// first two; docs/docs.mk), and more of the same runs and others, with and without the
// pointer. A start script comes with the other scripts of its folder; events may be none.
struct GifRecording {
    const char* name;
    const char* startScript;   // in the source tree
    const char* events;        // in the source tree, or nullptr
    int64_t untilMs;
    bool pointer;
};
inline constexpr GifRecording kGifRecordings[] = {
    {"minimise", "docs/pictures/recipes/minimise.app", "docs/pictures/recipes/minimise.events", 3000, true},
    {"logo", "examples/start.app", "docs/pictures/recipes/logo.events", 2400, true},
    {"minimise, no pointer", "docs/pictures/recipes/minimise.app", "docs/pictures/recipes/minimise.events", 3000, false},
    {"logo, no pointer", "examples/start.app", "docs/pictures/recipes/logo.events", 2400, false},
    {"menu", "examples/start.app", "docs/pictures/recipes/menu.events", 2400, true},
    {"menu, no pointer", "examples/start.app", "docs/pictures/recipes/menu.events", 2400, false},
    {"examples' start, no pointer", "examples/start.app", nullptr, 6000, false},
    {"taskbar example", "examples/taskbar.app", nullptr, 6000, true},
};
inline std::string GifCostMsName(const std::string& recording) { return "GIF cost ms " + recording; }
inline std::string GifBytesName(const std::string& recording) { return "GIF bytes " + recording; }
inline std::string GifsicleMsName(const std::string& recording) { return "gifsicle ms " + recording; }
inline std::string GifsicleBytesName(const std::string& recording) { return "gifsicle bytes " + recording; }
constexpr const char* kPngOfBusyDesktop = "PNG busy desktop";
constexpr const char* kPngBytes = "PNG bytes";
constexpr const char* kOptipngMs = "optipng ms";
constexpr const char* kOptipngBytes = "optipng bytes";
// Recorded values of the saved state: milliseconds and bytes, the dump's beside them.
constexpr const char* kStateSaveMs = "state save ms";
constexpr const char* kStateResumeMs = "state resume ms";
constexpr const char* kStateBytes = "state bytes";
constexpr const char* kStateDumpMs = "state dump ms";
constexpr const char* kStateDumpBytes = "state dump bytes";
inline std::string QueueFillName(int fill) { return "queue at fill " + std::to_string(fill); }
// Recorded values: heap allocations of one call (or pass, or command) of a figure.
inline const std::string kAllocationsOf = "allocations of ";

}  // namespace bench
