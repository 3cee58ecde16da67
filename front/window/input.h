// Host input for the machine: SDL events feed the machine's input queue; host keys act at once.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

namespace front {

// Nothing waits, no quit is asked for, and the mouse is where the machine starts it.
void StartInput();

// One host event: mouse and keyboard input joins the input queue (input_queue.h), which
// says once on standard error when it had to drop some; window changes, closing, dropped
// files and the host keys (host_keys.h) are handled here.
void HandleHostEvent(const SDL_Event& e);
// Every waiting host event.
void HandleHostEvents();

// Queues a command line (cleaned by CleanCommandLine, not empty) for the shell's command
// queue; it takes effect, and is recorded, at the next call where input may go.
void QueueCommandInput(const std::string& command);

// At the service call at timeUs (the one before at previousUs, -1 for none): hands the
// machine the input that may go now and records it, but only where a replay of the
// recording meets this very call (a whole millisecond lies since the call before);
// elsewhere the input waits for the next such call.
void DeliverInput(int64_t timeUs, int64_t previousUs);

// Input taken from the host or the command lines that has not all reached the machine yet.
bool InputWaiting();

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

// The run stops where a replay of its recording stops: at the first call after the
// request where input may go, which the quit is recorded at. True once that call has
// come; input still waiting then is left.
bool QuitIsDue(int64_t timeUs);

}  // namespace front
