// What the page's turn and its exports share: the run's state and the calls that tell the page's script.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "front/core/command_line.h"
#include "front/core/state_file.h"

namespace front::page {

enum class RunState { Waiting = 0, Running = 1, Ended = 2 };

struct WebRun {
    RunState state = RunState::Waiting;
    bool restartPending = false;   // the page asked for a fresh run
    std::string script;            // start.app of the next run
    std::string runScript;         // start.app of this run, read from memory
    double wallStartMs = 0;        // wall clock when the machine's clock was 0
    double lastYieldMs = 0;
    int runNumber = 0;
    bool idle = false;             // asleep until an input or the shell's next step
    double clockSeconds = -1;      // the time of day each run starts at; below 0 the user's own
    bool destroyed = false;        // the page is done with this shell: main returns
    bool recording = false;        // a GIF of the screen is being made
    bool startOpened = false;      // this run's start-up READ has opened start.app
    bool startQueued = false;      // and has queued all of it: the page's lines come after it
    std::string gif;               // the last GIF finished, until the page takes it
    std::unique_ptr<SavedState> jump;   // the state the next run goes on from (the inspector's), not power-on
    double speed = 1;              // machine time for each unit of the wall clock's
    bool rebaseClock = false;      // the wall clock takes up from the machine's time at the next turn
    bool firstTurnDue = false;     // a fresh run's first picture waits for its machine time to move on
    // A state the page loaded (web_state.cpp): the next run goes on from jump as a run of
    // its own, reading its files only from the state; until it stands at its moment the
    // load is pending, and a state that does not lead there gives way to fallback (the
    // moment the shell stood at before), with the reason in loadWhy.
    enum class Load { None, Pending, Resumed, Failed };
    Load load = Load::None;
    bool diskFromState = false;
    std::unique_ptr<SavedState> fallback;
    bool fallbackDiskFromState = false;
    std::string loadWhy;
};
extern WebRun web;

// The wall clock takes up from where the machine's clock stands now, at web.speed.
void RebaseClock(double now);

// Ends the turn's sleep, for an input, a command line, a restart or the shell's end.
void Wake();

// The calls into the page's script, each a Module.tivora... function that bridge.mjs names
// in its table of events (a page that set none is not told).
// The page stops its frames while the machine sleeps idle; they start again here.
void ResumeFrames();
// A run began or ended: the page says so and draws at once.
void TellRunChanged();
// A GIF that the machine finished by itself (its run ended, or it grew too long) waits
// for the page to take it.
void TellGifEnded();
// What became of the page's command line number id, with the words for it: the page's one
// way to learn it, at once for a refusal and at the service call for a held line.
void AnswerCommand(int id, CommandLineResult result);

// The shell's events wait for the page (front/web/page_events.h): said once until it takes them.
void TellShellEventsWaiting();

// Ends the GIF being recorded and keeps its bytes for the page.
void FinishGif();

}  // namespace front::page
