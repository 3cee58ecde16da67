// Starting the real executable and reading what the kernel knows of it: wall time, CPU, memory.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

double MonotonicMs();

// Starts a program in a folder with extra environment entries ("NAME=value"); its
// output goes to the file `log` (or nowhere when empty). Returns the pid, or -1.
pid_t Launch(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
             const std::string& log);

struct Exit {
    bool ended = false;          // it ended by itself within the time allowed
    int exitCode = -1;
    double peakRssMb = 0;        // the kernel's high-water mark of its resident memory
};
// Waits up to timeoutMs for the process; on a timeout it is killed.
Exit WaitForExit(pid_t pid, double timeoutMs);

// CPU seconds the live process has used, all its threads together (from /proc).
double CpuSeconds(pid_t pid);
// How often the live process's threads have been put on a CPU so far, all together (the
// third field of /proc/PID/task/*/schedstat): every wake-up from a sleep counts once.
double TimesScheduled(pid_t pid);
// The live process's peak resident memory (VmHWM) in megabytes.
double PeakRssMb(pid_t pid);

// Runs a shell command line and returns what it printed; empty on failure.
std::string Capture(const std::string& command);

}  // namespace bench
