// Test helpers for the real window: a private Xvfb server, the tivora process, xdotool and xwd grabs.
#pragma once
#include <sys/types.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/support.h"

namespace xsession {

constexpr int kWaitMs = 30000;          // generous: a loaded machine or a sanitizer build is slow
constexpr int kPollMs = 50;
constexpr int kLightBlueColour = 9, kWhiteColour = 15;
constexpr const char* kTitle = "TIVORa III";
constexpr const char* kScreenSize = "2048x1536x24";   // room for a window of scale 2 with borders

std::string ReadText(const std::string& path);
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs);
bool HaveTool(const char* name);

// Skips the test when the X tools are missing (make test installs them).
#define REQUIRE_X_TOOLS()                                                                   \
    do {                                                                                    \
        for (const char* tool : {"Xvfb", "xdotool", "xwd", "timeout"})                      \
            if (!xsession::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";     \
    } while (0)

// A private X server on a free display number, gone with the object.
class XServer {
public:
    explicit XServer(const char* screenSize = kScreenSize);
    ~XServer();
    const std::string& display() const { return display_; }
    bool ok() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs an X tool with DISPLAY set, never for longer than a few seconds; returns what it printed.
std::string Run(const std::string& display, const std::string& command, int* status = nullptr);
void Xdo(const std::string& display, const std::string& args);

// The tivora executable, started in a folder with its output in files there.
struct Shell {
    pid_t pid = -1;
    std::string dir;
};

// Where and as whom the process runs: in a folder of dir (default dir itself), as another
// user (uid and gid; -1 for the test's own). Its standard output and error go to dir.
struct ShellPlace {
    std::string cwd;
    int uid = -1;
};

// Each of env's entries NAME=VALUE is set for the process, NAME= unset. HOME and
// XDG_CONFIG_HOME are dir and dir/.config unless env says otherwise, so that no run reads
// or keeps the user's own window settings.
Shell StartShell(const std::string& display, const std::string& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, const ShellPlace& place = {});
// The same with another tivora executable than the build's.
Shell StartProgram(const std::string& exe, const std::string& display, const std::string& dir,
                   const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const ShellPlace& place = {});
// The exit code, or -1 when the process has not ended in time (it is then killed).
int WaitForExit(Shell& s, int timeoutMs = kWaitMs);
// Ends a shell that a failed test left running.
void StopShell(Shell& s);

std::string FindWindow(const std::string& display);

struct Size {
    int width = 0, height = 0;
    int x = 0, y = 0;   // on the screen
};
Size WindowSize(const std::string& display, const std::string& id);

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
Grab GrabWindow(const std::string& display, const std::string& id, const std::string& dir);
// Polls grabs of the window until one shows what the check wants.
bool WaitForPicture(const std::string& display, const std::string& id, const std::string& dir,
                    const std::function<bool(const Grab&)>& check, Grab* last = nullptr);

// One window run in a fresh folder on a private X server.
struct WindowRun {
    testing_support::TempDir dir;
    XServer x;
    Shell shell;
    std::string id;
    ShellPlace place;   // set before Start
    explicit WindowRun(const char* screenSize = kScreenSize) : x(screenSize) {}
    ~WindowRun() { StopShell(shell); }
    // Moved to the screen's top left unless it is to stay where it opened.
    bool Start(const std::vector<std::string>& args, const std::string& script = "", bool move = true,
               const std::vector<std::string>& env = {});
    Grab Picture();
    // The window's title now.
    std::string Title();
    // Start-up is over once the Information window and the pointer are on the screen.
    bool WaitForDesktop();
    bool WaitFor(const std::function<bool(const Grab&)>& check, Grab* last = nullptr);
    void Do(const std::string& args);
    // The recording as written so far: under its temporary name while the session runs.
    std::string RecordingSoFar();
    bool Recorded(const std::string& line);
    // Moves the mouse to a window position and waits for the recording to show it reached
    // the machine as the given screen position.
    bool MoveTo(int windowX, int windowY, int screenX, int screenY);
    int Close();
};

}  // namespace xsession
