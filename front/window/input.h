// Host input for the machine: SDL events become timed mouse and key inputs; host keys act at once.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace front {

// Nothing waits, no quit is asked for, and the mouse is where the machine starts it.
void StartInput();

// The service call in progress and the one before it (-1 for none): input that arrives
// now takes the time by which a replay meets it at the same point of the run.
void SetArrivalCall(int64_t timeUs, int64_t previousUs);

// One host event: mouse and keyboard input is queued for the machine; window changes,
// closing, dropped files and the host keys (host_keys.h) are handled here.
void HandleHostEvent(const SDL_Event& e);
// Every waiting host event.
void HandleHostEvents();

// Queues a command line (cleaned by CleanCommandLine, not empty) for the shell's command queue; it takes
// effect, and is recorded, at its time as the other inputs do.
void QueueCommandInput(const std::string& command);

// Applies every queued input whose time has come, recording what a replay can repeat.
void ApplyDueInputs(int64_t timeUs);

// The window was closed or the process told to stop; no input is taken after that.
void RequestQuit();
bool QuitRequested();
// Ends this run as a quit does, for the shell to start afresh (a dropped script); a
// quit asked for before or after wins.
void RequestRestart();
bool RestartRequested();
// Input for the fresh machine after a restart: nothing waits, and the mouse is where the
// host's pointer is.
void RestartInput();

// The run stops where a replay of its recording stops: at the quit's time, the first
// input time after the request. True (and the quit recorded) once that time has come;
// every input before it has then been applied.
bool QuitIsDue(int64_t timeUs);

}  // namespace front
