// Waits on the X connection, the command input and the stop signal's pipe at once, to the microsecond.
#include "front/window/wake.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>

#include "front/host/stop_signal.h"
#include "front/window/clock.h"
#include "front/window/command_input.h"
#include "front/window/host_x11.h"

namespace front {

namespace {

// Without an X connection, SDL's wait sees neither the command input nor the stop signal:
// it waits this long at most, so that they are looked at this often.
constexpr int64_t kSdlWaitSliceUs = 250000;

// Without an X connection to wait on: SDL's wait, in whole milliseconds, leaving the event
// queued. The command lines and the signal may have come meanwhile, so with a command
// input open the caller is told to look.
bool WaitThroughSdl(int64_t untilUs) {
    int64_t waitUs = std::min(untilUs - WallUs(), kSdlWaitSliceUs);
    bool event = waitUs > 0 ? SDL_WaitEventTimeout(nullptr, static_cast<int>((waitUs + 999) / 1000)) == 1
                            : SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    return event || CommandInputFd() >= 0 || StopSignalled();
}

}  // namespace

bool WaitForWake(int64_t untilUs) {
    int hostFd = HostEventFd();
    if (hostFd < 0) return WaitThroughSdl(untilUs);
    // Events already read from the connection would never make it readable again: SDL
    // takes all of them into its own queue first.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    pollfd fds[3] = {{hostFd, POLLIN, 0}, {CommandInputFd(), POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
    int64_t waitUs = std::max<int64_t>(0, untilUs - WallUs());
    timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
    int ready = ::ppoll(fds, 3, &wait, nullptr);   // a descriptor of -1 is passed over
    if (ready > 0 && fds[2].revents) DrainStopSignalDescriptor();
    return ready > 0 || StopSignalled();
}

}  // namespace front
