// Keeps the window's title: the name, a lasting state and a passing note, set on the host window only when it changes.
#include "front/window/title.h"

#include "front/window/clock.h"
#include "front/window/view.h"

namespace front {

namespace {
struct Title {
    std::string mode, state, note;
    int64_t noteEndUs = 0;   // wall clock
    std::string shown = kWindowTitle;
};
Title title;

void Show() {
    std::string state = title.mode;
    if (!title.state.empty()) state += (state.empty() ? "" : ", ") + title.state;
    std::string text = ComposeTitle(state, title.note);
    if (text == title.shown) return;
    title.shown = text;
    SetViewTitle(text);
}
}  // namespace

void ResetTitle() {
    title = Title{};
    SetViewTitle(title.shown);
}

void SetTitleState(const std::string& state) {
    title.state = state;
    Show();
}

void SetTitleMode(const std::string& mode) {
    title.mode = mode;
    Show();
}

void ShowTitleNote(const std::string& note, int64_t forUs) {
    title.note = note;
    title.noteEndUs = WallUs() + forUs;
    Show();
}

const std::string& UpdateTitle(int64_t nowUs) {
    if (!title.note.empty() && nowUs >= title.noteEndUs) {
        title.note.clear();
        Show();
    }
    return title.shown;
}

int64_t TitleNoteEndUs() { return title.note.empty() ? 0 : title.noteEndUs; }

std::string ComposeTitle(const std::string& state, const std::string& note) {
    std::string text = kWindowTitle;
    for (const std::string* part : {&state, &note})
        if (!part->empty()) text += " - " + *part;
    return text;
}

}  // namespace front
