// The command flow's one watch: told of queued entries and of commands as they run.
#include "commands/watch.h"

namespace {
// No part of the shell's state: the wiring of a tool above the shell, which it installs itself.
CommandWatch watch;
}  // namespace

void WatchCommands(CommandWatch w) { watch = w; }

void NoteQueued(std::string_view command, bool kept) {
    if (watch.queued) watch.queued(command, kept);
}

void NoteStarted(std::string_view line) {
    if (watch.started) watch.started(line);
}

void NoteFinished() {
    if (watch.finished) watch.finished();
}
