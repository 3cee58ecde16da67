// Child processes of the executable for tests of signals, full disks and runs that must not hang.
#include "support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace testing_support {

// Runs the executable as a child process and watches it from outside. Spawn forks and redirects
// it, and hands back a Child whose pid and stderr path the later steps use; Wait polls for its
// end, and WaitForTemporary polls its folder for a sign of writing. RunChild joins start, wait and
// stderr reading into one call. A child whose setup fails ends with 120, or with 121 when the exec
// fails, so the test sees either as an ordinary exit code.
Child Spawn(const std::vector<std::string>& args, const std::string& dir, rlim_t fileSizeLimit,
            const std::string& errName, const std::string& stdinPath, const std::string& stdoutPath) {
    Child c;
    c.errFile = dir + "/" + errName;
    // Built before the fork, so that the child allocates nothing between fork and exec.
    std::vector<char*> argv{const_cast<char*>(TIVORA_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    c.pid = ::fork();
    if (c.pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        int err = ::open(c.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = ::open(stdoutPath.c_str(), O_RDWR);
        int in = ::open(stdinPath.c_str(), O_RDWR);
        if (err < 0 || out < 0 || in < 0) ::_exit(120);
        ::dup2(err, 2);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::signal(SIGXFSZ, SIG_DFL);
        if (fileSizeLimit != RLIM_INFINITY) {
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(TIVORA_EXE, argv.data());
        ::_exit(121);
    }
    return c;
}

int Wait(const Child& c, int timeoutMs) {
    constexpr int kPollMs = 10;
    int status = 0;
    // waitpid gives 0 while the child still runs. With the default of 30000 ms and a poll every 10
    // ms, the loop looks up to 3000 times before the kill, and the blocking waitpid after that
    // reaps the child.
    for (int waited = 0; waited < timeoutMs; waited += kPollMs) {
        if (::waitpid(c.pid, &status, WNOHANG) == c.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, &status, 0);
    return -2;
}

std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".tivora-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

bool WaitForTemporary(const std::string& dir, int timeoutMs) {
    constexpr int kPollMs = 10;
    for (int waited = 0; waited < timeoutMs; waited += kPollMs) {
        if (!Temporaries(dir).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

ExeResult RunChild(const std::vector<std::string>& args, const std::string& dir, rlim_t fileSizeLimit) {
    Child c = Spawn(args, dir, fileSizeLimit);
    ExeResult r;
    r.exitCode = Wait(c);
    r.err = ReadFile(c.errFile);
    // Read first, then removed, so that the folder is left without this helper's own file.
    std::remove(c.errFile.c_str());
    return r;
}

}  // namespace testing_support
