// Process control for the probes: fork and exec in a folder, wait4 with a deadline, /proc readings.
#include "probe/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench {

// Launches child processes, waits for them against a deadline and samples their CPU, scheduling
// and memory from /proc. A pid from Launch goes to WaitForExit, which reaps it; the /proc readers
// need the process still running, so they are called before that. The CPU and scheduling figures
// are running totals, so a load is the difference of two readings over a stretch of the monotonic
// clock.
double MonotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

pid_t Launch(const std::vector<std::string>& argv, const std::string& dir, const std::vector<std::string>& env,
             const std::string& log) {
    // Built before the fork, so the child has no list left to allocate; the pointers borrow argv's
    // strings.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls until exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    // Opened after the chdir, so a relative log path lands in dir. Each launch truncates the log,
    // and both output streams share its one file offset.
    int out = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    if (in >= 0) ::dup2(in, 0);
    ::execv(args[0], args.data());
    ::_exit(127);
}

Exit WaitForExit(pid_t pid, double timeoutMs) {
    Exit e;
    double deadline = MonotonicMs() + timeoutMs;
    int status = 0;
    rusage usage{};
    for (;;) {
        pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) break;
        // No such child to wait for: ended stays false and exitCode -1.
        if (r < 0) return e;
        // Tested only after wait4 found the process running, so one that has already ended is
        // never reported as a timeout.
        if (MonotonicMs() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            e.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
            return e;
        }
        ::usleep(200);
    }
    e.ended = true;
    // Death by a signal still counts as ended, but with exitCode -1.
    e.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return e;
}

namespace {

// From the kernel's tick counts in /proc/PID/stat (fields 14 and 15): 10 ms steps.
double TickCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');   // the command name may hold blanks
    if (close == std::string::npos) return -1;
    // Skips ") ", so the first field read is number 3, where the loop starts counting.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; i++) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    // With 100 ticks a second, 250 ticks make 2.5 s.
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

// Nanoseconds on the CPU of every thread, from /proc/PID/task/*/schedstat, so that a
// fraction of a percent over ten seconds is told apart; the tick counts otherwise.
double CpuSeconds(pid_t pid) {
    std::error_code ec;
    double total = 0;
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns;
        if (in >> ns) {
            total += ns / 1e9;
            found = true;
        }
    }
    // For a process that is gone this ends in -1, which Alive in the window probe tests for.
    return found ? total : TickCpuSeconds(pid);
}

double TimesScheduled(pid_t pid) {
    std::error_code ec;
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns, waitNs, slices;
        if (in >> ns >> waitNs >> slices) total += slices;
    }
    return total;
}

double PeakRssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    // No VmHWM line was found, as when the process is gone.
    return -1;
}

// The command's exit status is dropped, so a failing command still returns whatever it printed to
// standard output.
std::string Capture(const std::string& command) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace bench
