// Runs the shell in the window: the front end's turn at every service call, pacing, the ending.
#include "front/window/window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "front/core/idle.h"
#include "front/core/message_text.h"
#include "front/core/run.h"
#include "front/host/gif.h"
#include "front/host/line_ends.h"
#include "front/host/output_file.h"
#include "front/host/outputs.h"
#include "front/host/trace.h"
#include "front/core/state_keeper.h"
#include "front/host/stop_signal.h"
#include "front/window/clock.h"
#include "front/window/command_input.h"
#include "front/window/drop.h"
#include "front/window/host_x11.h"
#include "front/window/input.h"
#include "front/window/machine_keys.h"
#include "front/window/record.h"
#include "front/window/save_keys.h"
#include "front/window/settings.h"
#include "front/window/sound.h"
#include "front/window/title.h"
#include "front/window/view.h"
#include "front/window/wake.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int64_t kPumpIntervalUs = 2000;   // host events are looked at this often while the shell works
constexpr int64_t kStallFrames = 4;         // a screen left unpresented this long is shown anyway

struct Turn {
    const RequestedOutputs* startOutputs = nullptr;   // outputs to start at the first turn: a resumed run's
    int64_t previousUs = -1;      // machine time of the service call before this one
    int64_t lastPumpUs = 0;       // wall clock
    int beepsPlayed = 0;
    // The shell draws its first picture at the run's first machine time: nothing is shown
    // before the time first moves on, unless that takes kStallFrames from the start.
    bool pictured = false;
    int64_t startUs = 0;          // wall clock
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

bool PresentDue(int64_t now, int64_t frames) {
    return ViewNeedsPresent() && now - LastPresentUs() >= frames * FrameUs();
}

// Waits, taking host events and presenting the screen as it falls due, until the wall
// clock has caught up with the machine or a quit is asked for: one wait to the next of
// the two, or to the first host event, command line or stop signal.
void SleepUntilCaughtUp(int64_t timeUs) {
    for (;;) {
        int64_t ahead = MachineAheadUs(timeUs);
        if (ahead <= 0 || QuitRequested()) return;
        int64_t now = WallUs();
        if (turn.pictured && PresentDue(now, 1)) PresentView();
        int64_t untilUs = now + ahead;
        if (ViewNeedsPresent()) untilUs = std::min(untilUs, LastPresentUs() + FrameUs());
        // A wait that ends with nothing has just looked at everything, so nothing is asked
        // again: idle, asking twice was most of the window's load.
        if (WaitForWake(untilUs)) TakeHostEvents();
        else if (HostWindowLost()) RequestQuit();
    }
}

// Paused, the machine stands still: the window only shows, takes host events and waits
// (a host event wakes it at once; a lost window is noticed within this time); the pace
// then goes on from where the machine stood.
constexpr int64_t kPausedWakeUs = 1000000;
void StayPaused(int64_t timeUs) {
    while (Paused() && !QuitRequested()) {
        if (ViewNeedsPresent()) PresentView();
        int64_t until = WallUs() + kPausedWakeUs;
        if (int64_t noteEnd = TitleNoteEndUs()) until = std::min(until, noteEnd);
        if (WaitForWake(until)) TakeHostEvents();
        else if (HostWindowLost()) RequestQuit();
        UpdateTitle(WallUs());
    }
    StartPaceAt(timeUs);
}

// What keeps the window from sleeping, and the times of its own it must wake at: the end
// of the title's note, the recording's next flush and the sound device's going.
IdleHold IdleHoldNow() {
    IdleHold hold;
    hold.active = InputWaiting();
    hold.busy = ViewNeedsPresent() || QuitRequested();
    for (int64_t at : {TitleNoteEndUs(), RecordingFlushDueUs(), SoundGoesAtUs()})
        if (at > 0 && (hold.untilUs == 0 || at < hold.untilUs)) hold.untilUs = at;
    return hold;
}

const IdleHost kWindowIdleHost = {WallUs, MachineUsNow, WallAtMachineUs, [](int64_t untilUs) { WaitForWake(untilUs); }};

// The front end's turn, at the start of every service call the shell makes.
void WindowTurn() {
    pc::Machine& m = pc::M();
    int64_t t = m.timeUs;
    // A resumed run's GIF begins at its moment, once the replay is over.
    if (turn.startOutputs) StartOutputs(*std::exchange(turn.startOutputs, nullptr));
    CaptureGifFrame();
    // Only when the machine's time has moved on has the shell finished the picture of the
    // moment before: drawing takes no machine time, so presents wait for that.
    int64_t before = turn.previousUs;
    bool advanced = t != before;
    turn.previousUs = t;   // every call counts, those of a replay too: a replay of the recording meets them all
    if (Replaying(t)) return;
    int64_t now = WallUs();
    if (!turn.pictured) turn.pictured = (advanced && before >= 0) || now - turn.startUs >= kStallFrames * FrameUs();
    FlushRecordingWhenDue(now);
    if (now - turn.lastPumpUs >= kPumpIntervalUs) TakeHostEvents();
    if (Paused()) StayPaused(t);
    UpdateTitle(now);
    for (; turn.beepsPlayed < m.beeps; turn.beepsPlayed++) PlayBeep(now);
    LetSoundGoWhenDue(now);
    if (!QuitRequested() && advanced) {
        IdleSleep slept = SleepIfIdle(t, now, IdleHoldNow());
        if (slept == IdleSleep::Replay) {
            turn.lastPumpUs = 0;   // the host's events are taken at the first turn after the replay
            return;
        }
        if (slept == IdleSleep::Woken) TakeHostEvents();
        if (MachineAheadUs(t) >= kPaceChunkUs) SleepUntilCaughtUp(t);
    }
    if (!QuitRequested() && turn.pictured && PresentDue(WallUs(), advanced ? 1 : kStallFrames)) PresentView();
    DeliverInput(t, before);
    if (QuitIsDue(t)) throw pc::MachineStopped{};
}

// After SHUTDOWN the blank text screen stays up a moment before the window closes.
void ShowEnding() {
    PresentView();
    int64_t end = WallUs() + kEndingPauseMs * int64_t{1000};
    while (WallUs() < end && !QuitRequested()) {
        if (WaitForWake(end)) TakeHostEvents();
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

// How the window opens: as the options say, and where they say nothing, as the last run left it.
ViewStart ChooseViewStart(const WindowOptions& o) {
    std::string problem;
    WindowSettings last = LoadWindowSettings(&problem);
    if (!problem.empty())
        std::fprintf(stderr, "tivora: the window's settings in %s were not read (%s): the window starts with its defaults\n",
                     EscapedText(WindowSettingsPath()).c_str(), problem.c_str());
    ViewStart v;
    v.scale = o.scale != 0 ? o.scale : last.scale;
    v.scaleRemembered = o.scale == 0 && last.scale != 0;
    v.fullscreen = o.fullscreen.value_or(last.fullscreen.value_or(false));
    v.fit = o.fit.value_or(last.fit.value_or(Fit::Integer));
    return v;
}

// Keeps how the window was left for the next run. A scale that is the display's own
// default is kept as none, so that the next run, perhaps on another display, picks its own.
void KeepSettings() {
    WindowSettings s;
    int scale = WindowedScale();
    s.scale = scale == DefaultScale() ? 0 : scale;
    s.fit = CurrentFit();
    s.fullscreen = ViewFullscreen();
    std::string error;
    if (!SaveWindowSettings(s, error))
        std::fprintf(stderr, "tivora: the window's settings could not be kept in %s: %s\n",
                     WindowSettingsPath().c_str(), error.c_str());
}

// A restart ends what records the run (an event file replays one run from its start, and
// a trace's times go on in order only within one run): the --record file, the --gif, the
// --trace and a Ctrl+F7 GIF are finished and put in place; the screenshot and dump wait
// for the last run's end. False when one could not be written.
bool FinishRecordingsForRestart(const WindowOptions& options, RequestedOutputs& left,
                                std::vector<std::string>& failures) {
    bool ok = true;
    FinishScreenRecording();
    std::string reason;
    if (!left.gif.empty()) {
        if (!GifRecording() || !FinishGif(&reason)) {
            if (!reason.empty()) failures.push_back(OutputFailure("--gif", left.gif, reason));
            ok = false;
        }
        left.gif.clear();
    }
    if (!left.trace.empty()) {
        if (!TraceRunning() || !FinishTrace(&reason)) {
            if (!reason.empty()) failures.push_back(OutputFailure("--trace", left.trace, reason));
            ok = false;
        }
        left.trace.clear();
    }
    if (Recording()) {
        if (!CloseRecording(&reason)) {
            failures.push_back(OutputFailure("--record", options.record, reason));
            ok = false;
        }
        std::fprintf(stderr, "tivora: --record %s holds the run up to the restart\n", ShownValue(options.record).c_str());
    }
    return ok;
}

constexpr int64_t kLineEndNoteUs = 6000000;   // long enough to read the command it names

// A script whose lines a line feed alone ends runs as one long line: said once for each
// file on standard error, and a few seconds in the title.
void SayLineEnds(const std::string& file) {
    std::fprintf(stderr, "tivora: %s\n", LineEndWarning(file).c_str());
    ShowTitleNote(LineEndTitleNote(file), kLineEndNoteUs);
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
    if (!OpenView(ChooseViewStart(options), error)) return FailToStart(error);

    ResetTitle();

    RequestedOutputs left = options;   // what is still to be written at the end
    bool written = true;
    std::vector<std::string> failures;
    StartPlace place = options.start;
    WatchLineEnds(SayLineEnds);
    StartMachineKeys();
    std::unique_ptr<SavedState> resume;
    if (options.resume) resume = std::make_unique<SavedState>(*options.resume);
    for (bool first = true;; first = false) {
        UseStartPlace(place);
        StartDrops(place, RequestedOutputList(options, options.record, {}));
        if (first && !resume && place.script.empty() && StartScriptMissing())
            std::fprintf(stderr, "tivora: %s\n", MissingStartScriptHint(place).c_str());
        double startSeconds = WallSecondsOfDay();
        if (first) RecordClock(startSeconds);
        const bool resumed = resume != nullptr;
        if (resume) {
            // The input starts afresh first: a resumed machine keeps its own mouse.
            StartInput();
            const int64_t momentUs = resume->momentUs;
            ResumeState(std::move(resume));
            StartPaceAt(momentUs);
        } else {
            KeepStatesAfresh();
            StartShell(startSeconds);
            if (first) StartInput();
            else RestartInput();
            StartPace();
        }
        turn = Turn{};
        turn.startUs = WallUs();
        StartIdle(kWindowIdleHost);
        if (first && resumed) turn.startOutputs = &options;
        else if (first) StartOutputs(options);
        RunShell(WindowTurn);
        if (!RestartRequested()) break;
        written &= FinishRecordingsForRestart(options, left, failures);
        if ((resume = TakeRestartState())) {
            ShowTitleNote(RestartStateNote());
            continue;
        }
        place = TakeRestartPlace();
        std::fprintf(stderr, "tivora: the shell starts again with %s\n", EscapedText(place.script).c_str());
        ShowTitleNote("started " + ShownValue(StartPlaceName(place)));
    }
    if (pc::M().ended) RecordShellEnd(pc::M().timeUs);
    if (pc::M().ended && !QuitRequested()) ShowEnding();
    CloseCommandInput();

    FinishScreenRecording();
    written &= WriteOutputs(left);
    std::vector<std::string> late = TakeOutputFailures();
    failures.insert(failures.end(), late.begin(), late.end());
    if (!CloseRecording(&reason)) {
        failures.push_back(OutputFailure("--record", options.record, reason));
        written = false;
    }
    for (const std::string& failure : failures) std::fprintf(stderr, "tivora: %s\n", failure.c_str());
    CloseSound();
    KeepSettings();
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
