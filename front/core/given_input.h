// Every input a front end gives the machine passes here, so that a saved state can give it again.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace front {

// One input as it reached the machine: the mouse hardware's reading, a key in the
// keyboard buffer, a command line in the shell's queue, or machine time skipped by a
// front end that caught up with the wall clock.
struct GivenInput {
    enum class Kind : uint8_t { Mouse, Key, Command, Time };
    Kind kind = Kind::Mouse;
    int x = 0, y = 0, buttons = 0;   // Mouse
    int64_t us = 0;                  // Time
    std::string text;                // Key (1 or 2 codes), Command (a cleaned line)
};

void GiveMouse(int x, int y, int buttons);
// False when the keyboard buffer is full (nothing reached it).
bool GiveKey(const char* text, int length);
// Queues a cleaned command line due "NOW"; the caller has checked that the queue has room.
void GiveCommand(std::string_view line);
void GiveTime(int64_t us);

// The same input once more, as it was given.
void GiveAgain(const GivenInput& input);

// Told of every input that reached the machine; one listener at most, none by default,
// so that a run that keeps no states pays a test per input.
using GivenInputNote = void (*)(const GivenInput& input);
void NoteGivenInput(GivenInputNote note);

}  // namespace front
