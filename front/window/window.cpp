// Runs the shell in the window: the front end's turn at every service call, pacing, the ending.
#include "front/window/window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "front/common/gif.h"
#include "front/common/output_file.h"
#include "front/common/outputs.h"
#include "front/common/run.h"
#include "front/common/stop_signal.h"
#include "front/window/clock.h"
#include "front/window/command_input.h"
#include "front/window/host_x11.h"
#include "front/window/input.h"
#include "front/window/record.h"
#include "front/window/sound.h"
#include "front/window/view.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int64_t kPumpIntervalUs = 2000;   // host events are looked at this often while the shell works
constexpr int64_t kStallFrames = 4;         // a screen left unpresented this long is shown anyway

struct Turn {
    int64_t previousUs = -1;      // machine time of the service call before this one
    int64_t lastPumpUs = 0;       // wall clock
    int beepsPlayed = 0;
};
Turn turn;

// What has come from outside the host's event queue: command lines and stop signals.
void TakeOutsideInput() {
    ReadCommandInput();
    if (StopSignalled()) RequestQuit();
    turn.lastPumpUs = WallUs();
}

void TakeHostEvents() {
    HandleHostEvents();
    TakeOutsideInput();
}

// Waits up to waitMs for a host event. A wait that ends with none has just looked at the
// host's queue, so it is not asked again: idle, asking twice was most of the window's load.
void WaitForHostEvents(int waitMs) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, waitMs)) {
        HandleHostEvent(e);
        TakeHostEvents();
    } else {
        if (HostWindowLost()) RequestQuit();
        TakeOutsideInput();
    }
}

bool PresentDue(int64_t now, int64_t frames) {
    return ViewNeedsPresent() && now - LastPresentUs() >= frames * FrameUs();
}

// Waits, taking host events and presenting the screen as it falls due, until the wall
// clock has caught up with the machine or a quit is asked for.
void SleepUntilCaughtUp(int64_t timeUs) {
    for (;;) {
        int64_t ahead = MachineAheadUs(timeUs);
        if (ahead <= 0 || QuitRequested()) return;
        int64_t now = WallUs();
        if (PresentDue(now, 1)) PresentView();
        int64_t waitUs = ahead;
        if (ViewNeedsPresent()) waitUs = std::min(waitUs, LastPresentUs() + FrameUs() - now);
        WaitForHostEvents(static_cast<int>(std::max<int64_t>(1, (waitUs + 999) / 1000)));
    }
}

// The front end's turn, at the start of every service call the shell makes.
void WindowTurn() {
    pc::Machine& m = pc::M();
    int64_t t = m.timeUs;
    CaptureGifFrame();
    // Only when the machine's time has moved on has the shell finished the picture of the
    // moment before: drawing takes no machine time, so presents wait for that.
    bool advanced = t != turn.previousUs;
    SetArrivalCall(t, turn.previousUs);
    int64_t now = WallUs();
    FlushRecordingWhenDue(now);
    if (now - turn.lastPumpUs >= kPumpIntervalUs) TakeHostEvents();
    for (; turn.beepsPlayed < m.beeps; turn.beepsPlayed++) PlayBeep();
    if (!QuitRequested()) {
        if (advanced && MachineAheadUs(t) >= kPaceChunkUs) SleepUntilCaughtUp(t);
        if (PresentDue(WallUs(), advanced ? 1 : kStallFrames)) PresentView();
    }
    ApplyDueInputs(t);
    turn.previousUs = t;
    if (QuitIsDue(t)) throw pc::MachineStopped{};
}

// After SHUTDOWN the blank text screen stays up a moment before the window closes.
void ShowEnding() {
    PresentView();
    int64_t end = WallUs() + kEndingPauseMs * int64_t{1000};
    for (int64_t now = WallUs(); now < end && !QuitRequested(); now = WallUs()) {
        WaitForHostEvents(static_cast<int>(std::max<int64_t>(1, std::min<int64_t>((end - now) / 1000, 10))));
        if (ViewNeedsPresent()) PresentView();
    }
}

// Only real displays: SDL would otherwise fall back to drawing into memory, a window
// nobody sees. SDL_VIDEODRIVER, when set, is the user's own choice and wins.
void ChooseDisplayDrivers() {
    // Wayland needs its runtime folder; without one it cannot connect and only complains.
    bool wayland = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM", SDL_HINT_DEFAULT);
}

// Two things the host's libraries do at start that this window has no use for, each a
// sizeable part of the time to the first frame. Xlib reads the locale's whole compose
// table (dead keys, the Compose key): the machine's keyboard takes plain ASCII keys only,
// and the shell acts on "b" alone, so an empty table is given unless the user names one.
// Without a session bus, libdbus would start a new bus daemon just for this window, which
// no screen saver or input method is on: a bus that cannot be reached is named instead.
void SkipUnusedHostServices() {
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0) return;   // found there by libdbus
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tivora-no-session-bus", 0);
}

int FailToStart(const std::string& message) {
    std::fprintf(stderr, "tivora: %s\n", message.c_str());
    AbandonRecording();
    CloseCommandInput();
    CloseSound();
    CloseView();
    SDL_Quit();
    return kNoDisplayExitCode;
}

}  // namespace

int RunWindow(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // our own handlers end the run cleanly
    CatchStopSignals();
    ChooseDisplayDrivers();
    SkipUnusedHostServices();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tivora: no display to open a window on; run with --headless instead\n");
        return kNoDisplayExitCode;
    }
    std::string reason;
    if (!options.record.empty() && !OpenRecording(options.record, &reason))
        return FailToStart(OutputFailure("--record", options.record, reason));
    std::string error;
    if (!options.commands.empty() && !OpenCommandInput(options.commands, error)) return FailToStart(error);
    OpenSound();
    if (!OpenView(options.scale, options.fullscreen, options.fit, error)) return FailToStart(error);

    double startSeconds = WallSecondsOfDay();
    RecordClock(startSeconds);
    StartShell(startSeconds);
    StartInput();
    turn = Turn{};
    StartPace();
    StartOutputs(options);
    RunShell(WindowTurn);
    if (pc::M().ended) RecordShellEnd(pc::M().timeUs);
    if (pc::M().ended && !QuitRequested()) ShowEnding();
    CloseCommandInput();

    bool written = WriteOutputs(options);
    std::vector<std::string> failures = TakeOutputFailures();
    if (!CloseRecording(&reason)) {
        failures.push_back(OutputFailure("--record", options.record, reason));
        written = false;
    }
    for (const std::string& failure : failures) std::fprintf(stderr, "tivora: %s\n", failure.c_str());
    CloseSound();
    // A window destroyed under us is left to the process's end: SDL's own tidying would
    // touch it again, and Xlib ends the process on such an error.
    if (!HostWindowLost()) {
        CloseView();
        SDL_Quit();
    }
    // Output that was asked for and is missing makes the run a failure, not a success.
    return written ? 0 : kOutputFailedExitCode;
}

}  // namespace front
