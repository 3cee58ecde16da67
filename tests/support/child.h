// The executable as a child process that a test can signal, limit and time out.
#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace testing_support {

struct Child {
    pid_t pid = -1;
    std::string errFile;   // the child's stderr
};

// Starts tivora with args in dir, stderr to dir/errName, stdout on stdoutPath and stdin
// on stdinPath (both opened for reading and writing, so that a FIFO there never ends
// and never lacks a reader). With
// fileSizeLimit, no file it writes may grow past that many bytes (as `ulimit -f` does,
// SIGXFSZ at its default action: the executable has to ignore it itself).
Child Spawn(const std::vector<std::string>& args, const std::string& dir, rlim_t fileSizeLimit = RLIM_INFINITY,
            const std::string& errName = ".err", const std::string& stdinPath = "/dev/null",
            const std::string& stdoutPath = "/dev/null");

// The exit code, or -1 for a death by signal; a child still running after timeoutMs is
// killed and reported as -2, so that a hang fails the test instead of stalling it.
int Wait(const Child& c, int timeoutMs = 30000);

// The files in dir whose names mark them as an output's temporary.
std::vector<std::string> Temporaries(const std::string& dir);

// Waits until an output's temporary (".NAME.tivora-XXXXXX") is in dir, which shows that
// a run has started writing; false after timeoutMs.
bool WaitForTemporary(const std::string& dir, int timeoutMs = 30000);

// Spawn and Wait, with the child's stderr read back.
ExeResult RunChild(const std::vector<std::string>& args, const std::string& dir, rlim_t fileSizeLimit = RLIM_INFINITY);

}  // namespace testing_support
