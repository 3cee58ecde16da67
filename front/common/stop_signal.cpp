// The stop signals only set a flag: the run ends at the next service call, where it is safe to.
#include "front/common/stop_signal.h"

#include <csignal>

namespace front {

namespace {
volatile std::sig_atomic_t stopSignalled = 0;

void OnStopSignal(int) { stopSignalled = 1; }
}  // namespace

void CatchStopSignals() {
    stopSignalled = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalled() { return stopSignalled != 0; }

}  // namespace front
