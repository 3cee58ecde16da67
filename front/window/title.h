// The window's title: its name, what the window is doing, and for a moment what it just did.
#pragma once
#include <cstdint>
#include <string>

namespace front {

constexpr const char* kWindowTitle = "TIVORa III";
constexpr int64_t kTitleNoteUs = 2000000;   // "saved tivora-003.png" shows this long

// The name alone, no state, no note.
void ResetTitle();
// What the window is doing until said otherwise ("recording tivora-004.gif"); "" for nothing.
void SetTitleState(const std::string& state);
// How the machine runs, when not as usual ("paused (Pause resumes)", "2x"); "" as usual.
// Shown before the state.
void SetTitleMode(const std::string& mode);
// What the window just did, shown for forUs of the wall clock.
void ShowTitleNote(const std::string& note, int64_t forUs = kTitleNoteUs);
// At every turn: a note whose time is over goes. Returns the title as it now stands.
const std::string& UpdateTitle(int64_t nowUs);
// The wall clock time at which the note shown now goes; 0 when none is shown.
int64_t TitleNoteEndUs();

// "TIVORa III", then " - " and each of state and note that is not empty.
std::string ComposeTitle(const std::string& state, const std::string& note);

}  // namespace front
