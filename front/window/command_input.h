// Command lines for the running shell from a file, a FIFO or standard input (--commands), never waiting.
#pragma once
#include <string>

namespace front {

// Opens the source of command lines: a file, a FIFO or "-" for standard input. A FIFO is
// opened for reading and writing, so that opening does not wait for a writer and a
// writer that closes it leaves it open for the next one. False with a message naming
// the file when it cannot be read (a folder, a missing file).
bool OpenCommandInput(const std::string& name, std::string& error);

// Reads what has arrived, without waiting, and queues every whole line as a command
// input of the window. At the end of a file or of standard input reading stops; the
// shell goes on.
void ReadCommandInput();
// The descriptor the lines come from, for a sleeper to wait on: a FIFO, a terminal or a
// socket; -1 when none is open or the source is a file, which never makes anyone wait.
int CommandInputFd();

void CloseCommandInput();

}  // namespace front
