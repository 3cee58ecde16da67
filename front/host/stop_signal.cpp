// The stop signals only set a flag and wake a waiting poll or sleeper: the run ends at the next service call, where it is safe to.
#include "front/host/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace front {

namespace {
volatile std::sig_atomic_t stopSignalled = 0;
int wakeRead = -1, wakeWrite = -1;   // the pipe a stop signal writes a byte into

void OnStopSignal(int) {
    stopSignalled = 1;
    const int saved = errno;
    if (wakeWrite >= 0) (void)!::write(wakeWrite, "", 1);
    errno = saved;
}
}  // namespace

void CatchStopSignals() {
    if (wakeRead < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }
    stopSignalled = 0;
    DrainStopSignalDescriptor();
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    // A write the signal interrupts goes on: an output on its way into a full pipe (--gif -)
    // is finished, not cut off. Waits (poll) end all the same, and the descriptor wakes them.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return stopSignalled != 0; }

int StopSignalDescriptor() { return wakeRead; }

void IgnoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void DrainStopSignalDescriptor() {
    char drained[64];
    while (wakeRead >= 0 && ::read(wakeRead, drained, sizeof drained) > 0) {
    }
}

}  // namespace front
