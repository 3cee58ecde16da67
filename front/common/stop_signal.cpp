// The stop signals only set a flag and wake a sleeper: the run ends at the next service call, where it is safe to.
#include "front/common/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace front {

namespace {
volatile std::sig_atomic_t stopSignalled = 0;
int wakeFds[2] = {-1, -1};   // a pipe: the handler writes a byte, a sleeper polls the read end

void OnStopSignal(int) {
    stopSignalled = 1;
    int saved = errno;
    if (wakeFds[1] >= 0) {
        char byte = 1;
        ssize_t ignored = ::write(wakeFds[1], &byte, 1);   // a full pipe already wakes
        (void)ignored;
    }
    errno = saved;
}
}  // namespace

void CatchStopSignals() {
    stopSignalled = 0;
    if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) wakeFds[0] = wakeFds[1] = -1;
    DrainStopSignalFd();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return stopSignalled != 0; }

int StopSignalFd() { return wakeFds[0]; }

void DrainStopSignalFd() {
    char buf[64];
    while (wakeFds[0] >= 0 && ::read(wakeFds[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace front
