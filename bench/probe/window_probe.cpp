// Runs the window front end and its minimal SDL2 peer under Xvfb: first frame, idle and drag load from /proc, and memory.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "probe/probes.h"
#include "probe/process.h"
#include "results.h"
#include "workload.h"

namespace bench {

namespace {

constexpr int kStartRuns = 11;           // of each program, taken in turns
constexpr double kFrameWaitMs = 10000;
constexpr double kSettleQuietMs = 2000;    // no frame for this long: start-up is over
constexpr double kSettleLimitMs = 30000;
constexpr double kIdleSeconds = 10;
constexpr double kDragWarmUpSeconds = 1.5;
constexpr double kDragSeconds = 4;
constexpr int kDragSteps = 600;           // one pointer move every 10 ms
const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kXvfbScreen = "1920x1080x24";   // a common display: the window opens at scale 2
constexpr int kFloodMb = 100;
constexpr double kFloodLimitMs = 120000;
const char* const kWindowFigures[] = {kWindowStartMs,  kWindowIdleCpu,   kWindowIdleWakeups,  kWindowIdleSoundCpu,
                                      kWindowIdleSoundWakeups, kWindowDragCpu,
                                      kWindowDragXCpu, kWindowDragFrames, kWindowRssMb,        kMinimalStartMs,
                                      kMinimalIdleCpu, kMinimalIdleWakeups, kMinimalDragCpu,   kMinimalDragXCpu,
                                      kMinimalRssMb,   kWindowCommandsCpuMsPerMb, kWindowCommandsRecordMb};
const char* const kMinimalScale = "2";   // the size the window opens at on kXvfbScreen
// The two host services the window does without (window.cpp), left out for its peer too,
// so that the peer's figures are SDL's own: no compose table, no session bus started.
const char* const kMinimalEnv[] = {"XCOMPOSEFILE=/dev/null", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tivora-bench"};

struct Session {
    std::string display, dir, log, errors;
    std::vector<std::string> env, minimalEnv;
    pid_t xserver = -1;
};

void MissAll(const std::string& why) {
    for (const char* name : kWindowFigures) RecordMissing(name, why);
}

void SleepMs(double ms) { ::usleep(static_cast<useconds_t>(ms * 1000)); }

// What a program and the X server spent over a stretch of the wall clock.
struct Load {
    double cpu = 0, xCpu = 0, wakeups = 0;   // percent of a core, percent of a core, per second
    double from = 0, to = 0;                 // monotonic milliseconds
};

Load MeasureLoad(pid_t pid, const Session& s, double seconds) {
    Load l;
    l.from = MonotonicMs();
    double cpu0 = CpuSeconds(pid), x0 = CpuSeconds(s.xserver), n0 = TimesScheduled(pid);
    SleepMs(seconds * 1000);
    l.to = MonotonicMs();
    double span = (l.to - l.from) / 1000;
    l.cpu = 100 * (CpuSeconds(pid) - cpu0) / span;
    l.xCpu = 100 * (CpuSeconds(s.xserver) - x0) / span;
    l.wakeups = (TimesScheduled(pid) - n0) / span;
    return l;
}

// The monotonic times of the frames presented so far, in milliseconds.
std::vector<double> Frames(const std::string& log) {
    std::vector<double> frames;
    std::ifstream in(log);
    for (long long ns; in >> ns;) frames.push_back(static_cast<double>(ns) / 1e6);
    return frames;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 && CpuSeconds(pid) >= 0; }

pid_t StartXvfb(std::string* display) {
    for (int n = 90; n < 140; n++) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        struct stat st;
        if (::stat(socket.c_str(), &st) == 0 || ::stat(lock.c_str(), &st) == 0) continue;
        *display = ":" + std::to_string(n);
        // -noreset: as on a desktop, the server is not rebuilt whenever its last client leaves,
        // which would delay the next start-up by its own rebuilding.
        pid_t pid = Launch({kXvfb, *display, "-screen", "0", kXvfbScreen, "-nolisten", "tcp", "-noreset"}, "/", {}, "");
        for (int i = 0; i < 500; i++) {
            if (::stat(socket.c_str(), &st) == 0) return pid;
            SleepMs(10);
        }
        ::kill(pid, SIGTERM);
        WaitForExit(pid, 2000);
    }
    return -1;
}

void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (!WaitForExit(pid, 3000).ended) ::kill(pid, SIGKILL);
}

// Starts the shell in its window and waits for its first frame; returns the pid, or -1
// with the reason.
pid_t StartWindow(const std::vector<std::string>& argv, const Session& s, double* startMs, std::string* why) {
    std::filesystem::remove(s.log);
    double t0 = MonotonicMs();
    pid_t pid = Launch(argv, s.dir, s.env, s.errors);
    while (MonotonicMs() - t0 < kFrameWaitMs) {
        std::vector<double> frames = Frames(s.log);
        if (!frames.empty()) {
            *startMs = frames[0] - t0;
            return pid;
        }
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            *why = "no window front end in this build (the process ended without presenting a frame)";
            return -1;
        }
        SleepMs(0.2);
    }
    Stop(pid);
    *why = "no frame presented within 10 s";
    return -1;
}

// Waits until the start script's animations are over: no new frame for a while.
void Settle(const Session& s) {
    double t0 = MonotonicMs();
    while (MonotonicMs() - t0 < kSettleLimitMs) {
        std::vector<double> frames = Frames(s.log);
        if (!frames.empty() && MonotonicMs() - frames.back() > kSettleQuietMs) return;
        SleepMs(100);
    }
}

int FramesBetween(const Session& s, double from, double to) {
    std::vector<double> frames = Frames(s.log);
    return static_cast<int>(std::count_if(frames.begin(), frames.end(), [&](double f) { return f >= from && f < to; }));
}

std::string Xdotool(const Session& s, const std::string& args) {
    return Capture("DISPLAY=" + s.display + " xdotool " + args + " 2>/dev/null");
}

// Where the windows stand in a dump, as "left,top" of every slot.
std::string WindowPlaces(const std::string& dump) {
    std::ifstream in(dump);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("windows")) return "";
    std::string places;
    for (const auto& w : j["windows"])
        places += std::to_string(w.value("left", 0)) + "," + std::to_string(w.value("top", 0)) + " ";
    return places;
}

// Holds button 1 on the title bar of a window at the top left of the named program's
// window and circles the pointer without pause; the load of the middle of it. False
// when the window was not found.
bool MeasureDrag(pid_t pid, const Session& s, const std::string& name, Load* load) {
    std::string id = Xdotool(s, "search --name '" + name + "'");
    id = id.substr(0, id.find('\n'));
    std::string geometry = Xdotool(s, "getwindowgeometry --shell " + id);
    size_t w = geometry.find("WIDTH="), h = geometry.find("HEIGHT=");
    if (id.empty() || w == std::string::npos || h == std::string::npos) return false;
    int width = std::atoi(geometry.c_str() + w + 6), height = std::atoi(geometry.c_str() + h + 7);
    int scale = std::max(1, std::min(width / 640, height / 480));
    int ox = (width - 640 * scale) / 2, oy = (height - 480 * scale) / 2;
    auto host = [&](double x, double y) {
        return std::to_string(ox + static_cast<int>(x * scale) + scale / 2) + " " +
               std::to_string(oy + static_cast<int>(y * scale) + scale / 2);
    };
    // The title bar of a window at the top left; the buttons sit at its right end.
    Xdotool(s, "mousemove --window " + id + " " + host(120, 10) + " sleep 0.1 mousedown 1");
    std::string moves;
    for (int i = 1; i <= kDragSteps; i++) {
        double a = 2 * M_PI * i / 100;
        moves += " mousemove --window " + id + " " + host(220 + 100 * std::cos(a), 140 + 100 * std::sin(a)) +
                 " sleep 0.01";
    }
    SleepMs(600);   // past the hold that turns a press on a title bar into a drag
    pid_t mover = Launch({"/bin/sh", "-c", "exec xdotool" + moves}, s.dir, {"DISPLAY=" + s.display}, "");
    SleepMs(kDragWarmUpSeconds * 1000);
    *load = MeasureLoad(pid, s, kDragSeconds);
    WaitForExit(mover, 30000);
    Xdotool(s, "mouseup 1");
    SleepMs(500);   // the shell puts the window down before the run is ended
    return true;
}

// The same script run headless leaves every window where the script put it; a drag
// that worked has moved one by the time the window's run ends.
bool DragMovedAWindow(const std::string& exe, const Session& s) {
    std::vector<std::string> headless = {exe, "--headless", "--until", "30000", "--dump", "before.json"};
    Exit e = WaitForExit(Launch(headless, s.dir, {}, ""), 60000);
    std::string before = e.ended ? WindowPlaces(s.dir + "/before.json") : "";
    std::string after = WindowPlaces(s.dir + "/after.json");
    return !before.empty() && !after.empty() && before != after;
}

// Whether the process still holds the file open: the window closes its --commands at their end.
bool HoldsOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
    return false;
}

// A file of 100 MB of command lines as --commands, recorded: the CPU it costs per MB
// until it is read to its end, and the recording's size (the full queue drops nearly all).
void MeasureCommandFlood(const std::string& exe, const Session& s) {
    const std::string commands = s.dir + "/flood.txt", recording = s.dir + "/flood.events";
    {
        const std::string line = "SAY a line of a flood of command lines\n";
        std::string block;
        while (block.size() < (1 << 20) - line.size()) block += line;
        std::ofstream out(commands, std::ios::binary);
        for (int mb = 0; mb < kFloodMb; mb++) out << block;
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(commands));
    double ms;
    std::string why;
    pid_t pid = StartWindow({exe, "--commands", commands, "--record", recording}, s, &ms, &why);
    if (pid < 0) {
        RecordMissing(kWindowCommandsCpuMsPerMb, why);
        RecordMissing(kWindowCommandsRecordMb, why);
        return;
    }
    double t0 = MonotonicMs();
    while (HoldsOpen(pid, commands) && MonotonicMs() - t0 < kFloodLimitMs) SleepMs(10);
    const bool read = !HoldsOpen(pid, commands);
    const double cpu = CpuSeconds(pid);
    Stop(pid);
    if (read) {
        RecordValue(kWindowCommandsCpuMsPerMb, 1000 * cpu / (bytes / (1 << 20)));
        RecordValue(kWindowCommandsRecordMb, static_cast<double>(std::filesystem::file_size(recording)) / (1 << 20));
    } else {
        RecordMissing(kWindowCommandsCpuMsPerMb, "the commands were not read within 120 s");
        RecordMissing(kWindowCommandsRecordMb, "the commands were not read within 120 s");
    }
    std::filesystem::remove(commands);
    std::filesystem::remove(recording);
}

void MissDrag(const char* cpu, const char* xCpu, const char* frames, const std::string& why) {
    for (const char* name : {cpu, xCpu, frames})
        if (name) RecordMissing(name, why);
}

// Start-up several times for the first frame, the window and its peer in turns.
bool MeasureStarts(const std::string& exe, const std::string& minimal, const Session& s) {
    std::vector<double> starts, peers;
    std::string why;
    Session peer = s;
    peer.env = s.minimalEnv;
    for (int run = 0; run < kStartRuns; run++) {
        double ms;
        pid_t pid = StartWindow({exe}, s, &ms, &why);
        if (pid < 0) {
            MissAll(why);
            return false;
        }
        starts.push_back(ms);
        Stop(pid);
        pid = StartWindow({minimal, kMinimalScale}, peer, &ms, &why);
        if (pid >= 0) {
            peers.push_back(ms);
            Stop(pid);
        }
    }
    std::sort(starts.begin(), starts.end());
    RecordValue(kWindowStartMs, starts[kStartRuns / 2]);
    std::sort(peers.begin(), peers.end());
    if (peers.size() == kStartRuns) RecordValue(kMinimalStartMs, peers[kStartRuns / 2]);
    else RecordMissing(kMinimalStartMs, "the minimal SDL2 program did not present a frame");
    return true;
}

// The peer left alone, then under the same drag: the floor of the window's load.
void MeasurePeer(const std::string& minimal, const Session& s) {
    Session peer = s;
    peer.env = s.minimalEnv;
    double ms;
    std::string why;
    pid_t pid = StartWindow({minimal, kMinimalScale}, peer, &ms, &why);
    if (pid < 0) {
        for (const char* name : {kMinimalIdleCpu, kMinimalIdleWakeups, kMinimalDragCpu, kMinimalDragXCpu, kMinimalRssMb})
            RecordMissing(name, "the minimal SDL2 program: " + why);
        return;
    }
    SleepMs(kSettleQuietMs);
    Load idle = MeasureLoad(pid, s, kIdleSeconds);
    RecordValue(kMinimalIdleCpu, idle.cpu);
    RecordValue(kMinimalIdleWakeups, idle.wakeups);
    Load drag;
    if (MeasureDrag(pid, s, "minimal", &drag)) {
        RecordValue(kMinimalDragCpu, drag.cpu);
        RecordValue(kMinimalDragXCpu, drag.xCpu);
    } else {
        MissDrag(kMinimalDragCpu, kMinimalDragXCpu, nullptr, "the minimal window was not found with xdotool");
    }
    RecordValue(kMinimalRssMb, PeakRssMb(pid));
    Stop(pid);
}

// One long run of the window: idle, drag, memory.
void MeasureWindow(const std::string& exe, const Session& s) {
    double ms;
    std::string why;
    pid_t pid = StartWindow({exe, "--dump", "after.json"}, s, &ms, &why);
    if (pid < 0) return MissAll(why);
    Settle(s);
    Load idle = MeasureLoad(pid, s, kIdleSeconds);
    RecordValue(kWindowIdleCpu, idle.cpu);
    RecordValue(kWindowIdleWakeups, idle.wakeups);
    Load drag;
    if (!Alive(pid)) {
        MissDrag(kWindowDragCpu, kWindowDragXCpu, kWindowDragFrames, "the window ended before the drag");
    } else if (MeasureDrag(pid, s, "TIVORa", &drag)) {
        RecordValue(kWindowDragCpu, drag.cpu);
        RecordValue(kWindowDragXCpu, drag.xCpu);
        RecordValue(kWindowDragFrames, FramesBetween(s, drag.from, drag.to) / ((drag.to - drag.from) / 1000));
    } else {
        MissDrag(kWindowDragCpu, kWindowDragXCpu, kWindowDragFrames, "the window was not found with xdotool");
    }
    RecordValue(kWindowRssMb, PeakRssMb(pid));
    Stop(pid);
    if (!DragMovedAWindow(exe, s)) MissDrag(kWindowDragCpu, kWindowDragXCpu, kWindowDragFrames, "the drag moved no window");
    MeasureCommandFlood(exe, s);
}

// The window idle where a sound device is found: SDL's dummy driver stands for one.
void MeasureIdleWithSound(const std::string& exe, const Session& s) {
    Session sound = s;
    sound.env.push_back("SDL_AUDIODRIVER=dummy");
    double ms;
    std::string why;
    pid_t pid = StartWindow({exe}, sound, &ms, &why);
    if (pid < 0) {
        RecordMissing(kWindowIdleSoundCpu, why);
        RecordMissing(kWindowIdleSoundWakeups, why);
        return;
    }
    Settle(sound);
    Load idle = MeasureLoad(pid, sound, kIdleSeconds);
    RecordValue(kWindowIdleSoundCpu, idle.cpu);
    RecordValue(kWindowIdleSoundWakeups, idle.wakeups);
    Stop(pid);
}

}  // namespace

void ProbeWindow(const std::string& exe, const std::string& minimal, const std::string& presentProbe,
                 const std::vector<std::string>& extraEnv) {
    if (::access(kXvfb, X_OK) != 0 || Capture("command -v xdotool").empty())
        return MissAll("Xvfb or xdotool is not installed");
    Session s;
    s.xserver = StartXvfb(&s.display);
    if (s.xserver < 0) return MissAll("Xvfb did not start");
    s.dir = ScratchDir() + "/window";
    std::filesystem::create_directories(s.dir);
    WriteScratchFile("window/start.app", kSampleScript);
    s.log = s.dir + "/frames.log";
    s.errors = s.dir + "/stderr.log";
    // A config folder of its own: the user's kept window settings (full screen, say) are not measured.
    s.env = {"DISPLAY=" + s.display, "LD_PRELOAD=" + presentProbe, "TIVORA_PRESENT_LOG=" + s.log,
             "XDG_CONFIG_HOME=" + s.dir + "/config"};
    s.minimalEnv = s.env;
    s.minimalEnv.insert(s.minimalEnv.end(), std::begin(kMinimalEnv), std::end(kMinimalEnv));
    s.env.insert(s.env.end(), extraEnv.begin(), extraEnv.end());
    if (MeasureStarts(exe, minimal, s)) {
        MeasurePeer(minimal, s);
        MeasureWindow(exe, s);
        MeasureIdleWithSound(exe, s);
    }
    ::kill(s.xserver, SIGTERM);
    WaitForExit(s.xserver, 3000);
}

}  // namespace bench
