// Every input a front end gives the machine passes here, so that a saved state can give it again.
#include "front/core/given_input.h"

#include "commands/commands.h"
#include "pc/machine.h"

namespace front {

namespace {
GivenInputNote note = nullptr;

void Tell(GivenInput::Kind kind, int x, int y, int buttons, int64_t us, std::string_view text) {
    GivenInput input;
    input.kind = kind;
    input.x = x;
    input.y = y;
    input.buttons = buttons;
    input.us = us;
    input.text = std::string(text);
    note(input);
}
}  // namespace

void GiveMouse(int x, int y, int buttons) {
    pc::SetMouseHardware(x, y, buttons);
    if (note) Tell(GivenInput::Kind::Mouse, x, y, buttons, 0, {});
}

bool GiveKey(const char* text, int length) {
    if (!pc::PushKey(text, length)) return false;
    if (note) Tell(GivenInput::Kind::Key, 0, 0, 0, 0, std::string_view(text, static_cast<size_t>(length)));
    return true;
}

void GiveCommand(std::string_view line) {
    EnqueueCommand(kNowTag, line);
    if (note) Tell(GivenInput::Kind::Command, 0, 0, 0, 0, line);
}

void GiveTime(int64_t us) {
    pc::ElapseUs(us);
    if (note) Tell(GivenInput::Kind::Time, 0, 0, 0, us, {});
}

void GiveAgain(const GivenInput& input) {
    switch (input.kind) {
        case GivenInput::Kind::Mouse:
            return GiveMouse(input.x, input.y, input.buttons);
        case GivenInput::Kind::Key:
            GiveKey(input.text.data(), static_cast<int>(input.text.size()));
            return;
        case GivenInput::Kind::Command:
            return GiveCommand(input.text);
        case GivenInput::Kind::Time:
            return GiveTime(input.us);
    }
}

void NoteGivenInput(GivenInputNote n) { note = n; }

}  // namespace front
