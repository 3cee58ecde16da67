// Test helpers for the real window: a private Xvfb server, the tivora process, xdotool and xwd grabs.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/machine.h"
#include "support/support.h"

namespace xsession {

constexpr int kWaitMs = 30000;          // generous: a loaded machine or a sanitizer build is slow
constexpr int kPollMs = 50;
constexpr int kLightBlueColour = 9, kWhiteColour = 15;
constexpr const char* kTitle = "TIVORa III";
constexpr const char* kScreenSize = "2048x1536x24";   // room for a window of scale 2 with borders

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

inline bool HaveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Skips the test when the X tools are missing (make test installs them).
#define REQUIRE_X_TOOLS()                                                                   \
    do {                                                                                    \
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "timeout"})                      \
            if (!xsession::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";     \
    } while (0)

// A private X server on a free display number, gone with the object.
class XServer {
public:
    explicit XServer(const char* screenSize = kScreenSize) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize, "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }
    bool ok() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs an X tool with DISPLAY set, never for longer than a few seconds; returns what it printed.
inline std::string Run(const std::string& display, const std::string& command, int* status = nullptr) {
    std::string line = "DISPLAY=" + display + " timeout -k 2 10 " + command + " 2>/dev/null";
    FILE* p = ::popen(line.c_str(), "r");
    std::string out;
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int s = ::pclose(p);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

inline void Xdo(const std::string& display, const std::string& args) { Run(display, "xdotool " + args); }

// The tivora executable, started in a folder with its output in files there.
struct Shell {
    pid_t pid = -1;
    std::string dir;
};

// Each of env's entries NAME=VALUE is set for the process, NAME= unset.
inline Shell StartShell(const std::string& display, const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}) {
    Shell s;
    s.dir = dir;
    s.pid = ::fork();
    if (s.pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        int out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (display.empty()) {
            ::unsetenv("DISPLAY");
        } else {
            ::setenv("DISPLAY", display.c_str(), 1);
        }
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In a sanitizer build the libraries under the window (the GL driver, which is
        // unloaded before the leak check can name it, and D-Bus) keep memory to the end:
        // memory errors are still caught, leaks are left to the in-process tests.
        std::string asan = "detect_leaks=0";
        if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        for (const std::string& e : env) {
            std::string name = e.substr(0, e.find('=')), value = e.substr(e.find('=') + 1);
            if (value.empty()) ::unsetenv(name.c_str());
            else ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string exe = TIVORA_EXE;
        argv.push_back(exe.data());
        std::vector<std::string> copies = args;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return s;
}

// The exit code, or -1 when the process has not ended in time (it is then killed).
inline int WaitForExit(Shell& s, int timeoutMs = kWaitMs) {
    int status = 0;
    bool ended = WaitUntil([&] { return ::waitpid(s.pid, &status, WNOHANG) == s.pid; }, timeoutMs);
    if (!ended) {
        ::kill(s.pid, SIGKILL);
        ::waitpid(s.pid, &status, 0);
        s.pid = -1;
        return -1;
    }
    s.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a shell that a failed test left running.
inline void StopShell(Shell& s) {
    if (s.pid > 0) {
        ::kill(s.pid, SIGKILL);
        ::waitpid(s.pid, nullptr, 0);
        s.pid = -1;
    }
}

inline std::string FindWindow(const std::string& display) {
    std::string id;
    WaitUntil([&] {
        std::istringstream out(Run(display, std::string("xdotool search --onlyvisible --name '^") + kTitle + "$'"));
        out >> id;
        return !id.empty();
    });
    return id;
}

struct Size {
    int width = 0, height = 0;
    int x = 0, y = 0;   // on the screen
};

inline Size WindowSize(const std::string& display, const std::string& id) {
    std::istringstream out(Run(display, "xdotool getwindowgeometry --shell " + id));
    Size s;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("WIDTH=", 0) == 0) s.width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) s.height = std::atoi(line.c_str() + 7);
        if (line.rfind("X=", 0) == 0) s.x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) s.y = std::atoi(line.c_str() + 2);
    }
    return s;
}

// A grab of the window's content as RGB.
struct Grab {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Is(int x, int y, pc::Rgb c) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return p[0] == c.r && p[1] == c.g && p[2] == c.b;
    }
    bool IsColour(int x, int y, int colour) const { return Is(x, y, pc::kPalette[colour]); }
};

// The window's content through xwd, whose dump of a true-colour window is read here.
inline Grab GrabWindow(const std::string& display, const std::string& id, const std::string& dir) {
    std::string file = dir + "/grab.xwd";
    std::remove(file.c_str());
    Run(display, "xwd -silent -id " + id + " -out '" + file + "'");
    std::string d = ReadText(file);
    auto field = [&](int i) -> uint32_t {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    if (d.size() < 100) return Grab{};
    uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    uint32_t masks[3] = {field(14), field(15), field(16)};
    size_t start = headerSize + size_t{colours} * 12;
    if (bitsPerPixel != 32 || d.size() < start + size_t{bytesPerLine} * height) return Grab{};
    Grab g;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    g.rgb.resize(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * bytesPerLine + 4 * x;
            uint32_t v = byteOrder == 0 ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                                        : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
            for (int c = 0; c < 3; c++) {
                uint32_t m = masks[c], value = v & m;
                while (m && !(m & 1)) {
                    m >>= 1;
                    value >>= 1;
                }
                g.rgb[(size_t{y} * width + x) * 3 + c] = static_cast<unsigned char>(value);
            }
        }
    return g;
}

// Polls grabs of the window until one shows what the check wants.
inline bool WaitForPicture(const std::string& display, const std::string& id, const std::string& dir,
                           const std::function<bool(const Grab&)>& check, Grab* last = nullptr) {
    Grab g;
    bool ok = WaitUntil([&] {
        g = GrabWindow(display, id, dir);
        return g.width > 0 && check(g);
    });
    if (last) *last = g;
    return ok;
}

// One window run in a fresh folder on a private X server.
struct WindowRun {
    testing_support::TempDir dir;
    XServer x;
    Shell shell;
    std::string id;
    explicit WindowRun(const char* screenSize = kScreenSize) : x(screenSize) {}
    ~WindowRun() { StopShell(shell); }
    // Moved to the screen's top left unless it is to stay where it opened.
    bool Start(const std::vector<std::string>& args, const std::string& script = "", bool move = true,
               const std::vector<std::string>& env = {}) {
        dir.Write("start.app", script);
        if (!x.ok()) return false;
        shell = StartShell(x.display(), dir.path(), args, env);
        id = FindWindow(x.display());
        if (id.empty()) return false;
        if (move) Do("windowmove " + id + " 0 0");   // wholly on the screen, whatever size it takes
        return true;
    }
    Grab Picture() { return GrabWindow(x.display(), id, dir.path()); }
    // Start-up is over once the Information window and the pointer are on the screen.
    bool WaitForDesktop() {
        Do("mousemove --window " + id + " 320 240");
        return WaitFor([](const Grab& g) {
            return g.Is(200, 12, pc::kPalette[kLightBlueColour]) && g.Is(321, 242, pc::kPalette[kWhiteColour]);
        });
    }
    bool WaitFor(const std::function<bool(const Grab&)>& check, Grab* last = nullptr) {
        return WaitForPicture(x.display(), id, dir.path(), check, last);
    }
    void Do(const std::string& args) { Xdo(x.display(), args); }
    // The recording as written so far: under its temporary name while the session runs.
    std::string RecordingSoFar() {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind(".rec.txt.tivora-", 0) == 0) return ReadText(entry.path().string());
        return ReadText(dir.File("rec.txt"));
    }
    bool Recorded(const std::string& line) {
        return WaitUntil([&] { return RecordingSoFar().find(line) != std::string::npos; });
    }
    // Moves the mouse to a window position and waits for the recording to show it reached
    // the machine as the given screen position.
    bool MoveTo(int windowX, int windowY, int screenX, int screenY) {
        Do("mousemove --window " + id + " " + std::to_string(windowX) + " " + std::to_string(windowY));
        return Recorded(" mouse " + std::to_string(screenX) + " " + std::to_string(screenY) + " 0\n");
    }
    int Close() {
        Do("windowclose " + id);
        return WaitForExit(shell);
    }
};

}  // namespace xsession
