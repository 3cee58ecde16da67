// The script or folder a front end is given to start from: the machine's disk folder and the file its start script stands for.
#pragma once
#include <string>

#include "pc/disk.h"

namespace front {

// Where the shell starts: the folder its file names are found in, and the file its start
// script's name stands for. A script file given on its own is the start script, and its
// folder the shell's, so that the files it reads are found beside it.
struct StartPlace {
    std::string folder;   // absolute (relative where that is too long to open); "" : the process's current folder
    std::string script;   // the real path of the start script; "" : the folder's own start.app
};

// The place a command-line argument or a dropped file names: "" the current folder, a
// folder, or a script file. False, with a message naming it and the reason, when it is
// none of these or cannot be read.
bool FindStartPlace(const std::string& argument, StartPlace& place, std::string& error);

// The disk a run from the place has: its folder, and start.app standing for a script given.
pc::DiskSetup DiskSetupFor(const StartPlace& place);

// Sets up the machine's disk for the place; the next start of the shell reads from it.
void UseStartPlace(const StartPlace& place);

// The shell will find no start script where it starts.
bool StartScriptMissing();

// The line for someone who started the shell where there is no start script: where the
// installed examples are, found from the executable's own place (PREFIX/bin/tivora beside
// PREFIX/share/tivora/examples; build/tivora beside the source tree's examples/).
std::string MissingStartScriptHint(const StartPlace& place);

// The name a title or a message shows for a place: the script's file name, or the folder.
std::string StartPlaceName(const StartPlace& place);

}  // namespace front
