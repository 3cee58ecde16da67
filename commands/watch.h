// Watching the command flow: a tool above the shell (the script checker) may be told of every
// entry offered to the queue and of every command as it starts and ends. Nothing watches by default.
#pragma once
#include <string_view>

struct CommandWatch {
    void (*queued)(std::string_view command, bool kept) = nullptr;   // kept is false when the queue was full
    void (*started)(std::string_view line) = nullptr;               // the line as the keyword tests see it
    void (*finished)() = nullptr;                                    // not called when the program ends inside
};

// Installs a watch (an empty one removes it); it stays until the next call.
void WatchCommands(CommandWatch watch);

void NoteQueued(std::string_view command, bool kept);
void NoteStarted(std::string_view line);
void NoteFinished();
