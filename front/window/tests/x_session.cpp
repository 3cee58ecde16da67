// Test helpers for the real window: a private Xvfb server, the tivora process, xdotool and xwd grabs.
#include "front/window/tests/x_session.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/child.h"

namespace xsession {

// Drives a real program on a private X display by forking processes and running command-line
// tools, and judges it by their text output, the files it writes and dumps of its window.
// WindowRun ties the pieces together: its X server comes up in the constructor, Start writes the
// script, launches the program and looks up the window id, and the later calls use that id with
// the display's name. Window contents and recordings are awaited by polling through WaitUntil, so
// a condition that stays false ends in a failed result. Start must have succeeded before anything
// that names the window.
std::string ReadText(const std::string& path) { return testing_support::ReadFile(path); }

// The condition is tested before the clock, so it runs at least once even with a timeout of 0, and
// one that turns true during the last sleep still counts. The limit does not interrupt the
// condition itself: a slow one can overrun it.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

bool HaveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

XServer::XServer(const char* screenSize) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // The write end stays open across the exec, because Xvfb picks a free display number
        // itself and writes it to this descriptor.
        std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize, "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's write end closed, the read meets end of file if Xvfb dies without an
    // answer; the number then stays empty and ok() is false. An answer of "99" and a newline gives
    // the display ":99".
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    // A pid of -1 must not reach kill, where it would address every process the user may signal.
    // The wait reaps the server, so it is gone when the destructor returns.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string Run(const std::string& display, const std::string& command, int* status) {
    // The command goes through a shell as it stands, so callers quote their own arguments. After
    // 10 seconds timeout sends its first signal, and 2 seconds later a kill that cannot be
    // ignored.
    std::string line = "DISPLAY=" + display + " timeout -k 2 10 " + command + " 2>/dev/null";
    FILE* p = ::popen(line.c_str(), "r");
    std::string out;
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int s = ::pclose(p);
    // A shell ended by a signal gives -1. If popen failed, the function has already returned and
    // status is left untouched.
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

void Xdo(const std::string& display, const std::string& args) { Run(display, "xdotool " + args); }

Shell StartShell(const std::string& display, const std::string& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const ShellPlace& place) {
    return StartProgram(TIVORA_EXE, display, dir, args, env, place);
}

// Returns right after the fork. A child that fails before its program runs shows up only later, by
// its exit code: 126 when the change of user failed, 127 for the folder or the exec.
Shell StartProgram(const std::string& program, const std::string& display, const std::string& dir,
                   const std::vector<std::string>& args, const std::vector<std::string>& env, const ShellPlace& place) {
    Shell s;
    s.dir = dir;
    s.pid = ::fork();
    if (s.pid == 0) {
        // Opened before the change of folder and of user: a relative dir still means the same
        // place, and the files are created with the test's own rights even if the other user could
        // not write there.
        int out = ::open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::chdir(place.cwd.empty() ? dir.c_str() : (dir + "/" + place.cwd).c_str()) != 0) ::_exit(127);
        // The order matters: once setuid has given up root, the groups and the gid could no longer
        // be changed.
        if (place.uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(place.uid)) != 0 ||
                               ::setuid(static_cast<uid_t>(place.uid)) != 0))
            ::_exit(126);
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
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
        // In a sanitizer build the libraries under the window (the GL driver, which is
        // unloaded before the leak check can name it, and D-Bus) keep memory to the end:
        // memory errors are still caught, leaks are left to the in-process tests.
        std::string asan = "detect_leaks=0";
        // The sanitizer lets a later option override an earlier one, so the inherited options go
        // first and detect_leaks=0 has the last word.
        if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        // Comes after the defaults so that an entry can replace them. The split is at the first
        // '=', so "A=b=c" sets A to "b=c".
        for (const std::string& e : env) {
            std::string name = e.substr(0, e.find('=')), value = e.substr(e.find('=') + 1);
            if (value.empty()) ::unsetenv(name.c_str());
            else ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string exe = program;
        argv.push_back(exe.data());
        // execv takes pointers to writable text, so the arguments are copied; the copies must stay
        // alive and unchanged until the call.
        std::vector<std::string> copies = args;
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return s;
}

int WaitForExit(Shell& s, int timeoutMs) {
    // The child runner reports a death by signal as -1 and a timeout as -2; here both are -1.
    int code = testing_support::Wait(testing_support::Child{s.pid, {}}, timeoutMs);
    // The process is over, and its pid may be given to another; clearing it keeps a later
    // StopShell from signalling a stranger.
    s.pid = -1;
    return code == -2 ? -1 : code;
}

void StopShell(Shell& s) {
    if (s.pid > 0) {
        ::kill(s.pid, SIGKILL);
        ::waitpid(s.pid, nullptr, 0);
        s.pid = -1;
    }
}

std::string FindWindow(const std::string& display) {
    std::string id;
    WaitUntil([&] {
        // The pattern is anchored at both ends, so a title with a state or note appended does not
        // match. If several windows match, the first id printed is taken; after the timeout the id
        // is empty.
        std::istringstream out(Run(display, std::string("xdotool search --onlyvisible --name '^") + kTitle + "$'"));
        out >> id;
        return !id.empty();
    });
    return id;
}

Size WindowSize(const std::string& display, const std::string& id) {
    std::istringstream out(Run(display, "xdotool getwindowgeometry --shell " + id));
    Size s;
    for (std::string line; std::getline(out, line);) {
        // Each name is matched only at the start of a line and skipped by its length: "WIDTH=640"
        // is read from offset 6 and gives 640. A value that is not printed stays 0.
        if (line.rfind("WIDTH=", 0) == 0) s.width = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) s.height = std::atoi(line.c_str() + 7);
        if (line.rfind("X=", 0) == 0) s.x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) s.y = std::atoi(line.c_str() + 2);
    }
    return s;
}

Grab GrabWindow(const std::string& display, const std::string& id, const std::string& dir) {
    std::string file = dir + "/grab.xwd";
    // Without this, a failed xwd would leave the previous picture to be read as a new one.
    std::remove(file.c_str());
    Run(display, "xwd -silent -id " + id + " -out '" + file + "'");
    std::string d = ReadText(file);
    // The XWD header is a row of 32-bit words, most significant byte first, whatever the order of
    // the pixels. It must not be called before the size check below, which covers words 0 to 24.
    auto field = [&](int i) -> uint32_t {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data()) + 4 * i;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    if (d.size() < 100) return Grab{};
    uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
    uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    uint32_t masks[3] = {field(14), field(15), field(16)};
    // The pixels follow the header and a colour table of 12 bytes an entry: a header of 110 bytes
    // and 256 colours put them at 110 + 3072 = 3182.
    size_t start = headerSize + size_t{colours} * 12;
    if (bitsPerPixel != 32 || d.size() < start + size_t{bytesPerLine} * height) return Grab{};
    Grab g;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    g.rgb.resize(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            // Rows are stepped by bytesPerLine, since a row may be padded beyond its width.
            const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data()) + start + y * bytesPerLine + 4 * x;
            uint32_t v = byteOrder == 0 ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                                        : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
            for (int c = 0; c < 3; c++) {
                // Shifts the channel down until its mask starts at bit 0: pixel 0x123456 with mask
                // 0xFF00 gives 0x3400, then 0x34. A mask of 0 gives 0 and skips the loop.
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

bool WaitForPicture(const std::string& display, const std::string& id, const std::string& dir,
                    const std::function<bool(const Grab&)>& check, Grab* last) {
    Grab g;
    bool ok = WaitUntil([&] {
        g = GrabWindow(display, id, dir);
        // A width of 0 marks a failed grab, so the check is not called on an empty picture and the
        // next poll tries again.
        return g.width > 0 && check(g);
    });
    // Filled on failure too, so a test can show what was on the window when time ran out.
    if (last) *last = g;
    return ok;
}

bool WindowRun::Start(const std::vector<std::string>& args, const std::string& script, bool move,
                      const std::vector<std::string>& env) {
    dir.Write("start.app", script);
    if (!x.ok()) return false;
    shell = StartShell(x.display(), dir.path(), args, env, place);
    id = FindWindow(x.display());
    // The process may still be running here; the destructor stops it.
    if (id.empty()) return false;
    if (move) Do("windowmove " + id + " 0 0");   // wholly on the screen, whatever size it takes
    return true;
}

Grab WindowRun::Picture() { return GrabWindow(x.display(), id, dir.path()); }

std::string WindowRun::Title() {
    std::string title = Run(x.display(), "xdotool getwindowname " + id);
    while (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

bool WindowRun::WaitForDesktop() {
    // Puts the mouse in place first, because the white pixel looked for at (321, 242) lies just
    // beside this point.
    Do("mousemove --window " + id + " 320 240");
    return WaitFor([](const Grab& g) {
        return g.Is(200, 12, pc::kPalette[kLightBlueColour]) && g.Is(321, 242, pc::kPalette[kWhiteColour]);
    });
}

bool WindowRun::WaitFor(const std::function<bool(const Grab&)>& check, Grab* last) {
    return WaitForPicture(x.display(), id, dir.path(), check, last);
}

void WindowRun::Do(const std::string& args) { Xdo(x.display(), args); }

std::string WindowRun::RecordingSoFar() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind(".rec.txt.tivora-", 0) == 0) return ReadText(entry.path().string());
    return ReadText(dir.File("rec.txt"));
}

bool WindowRun::Recorded(const std::string& line) {
    // The whole recording is searched, so an equal line from earlier in the run satisfies it at
    // once.
    return WaitUntil([&] { return RecordingSoFar().find(line) != std::string::npos; });
}

bool WindowRun::MoveTo(int windowX, int windowY, int screenX, int screenY) {
    Do("mousemove --window " + id + " " + std::to_string(windowX) + " " + std::to_string(windowY));
    // The closing " 0" and newline bind the match to the full line: waiting for 10 20 looks for "
    // mouse 10 20 0", which a y of 200 cannot satisfy.
    return Recorded(" mouse " + std::to_string(screenX) + " " + std::to_string(screenY) + " 0\n");
}

int WindowRun::Close() {
    Do("windowclose " + id);
    return WaitForExit(shell);
}

}  // namespace xsession
