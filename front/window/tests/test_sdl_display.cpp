// The window on a 1920 x 1080 display under Xvfb, bare and under openbox: a scale too large,
// full screen both ways, the sharp fit, the host cursor over the borders, a quiet start.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "front/window/tests/x_session.h"
#include "support/support.h"

// After the test headers: Xlib's macros (None, Bool) would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef Bool

namespace {

using namespace xsession;

constexpr const char* kFullHd = "1920x1080x24";
constexpr int kBlue = 1, kBlack = 0;

// True once a window manager has named its window on the display's root.
bool WindowManagerRuns(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool found = check != None &&
                 XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                    &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    XCloseDisplay(d);
    return found;
}

// True once the window manager manages a window mapped now. It names itself on the root
// before it is ready, and a window mapped in between is never managed, nor shown.
bool WindowManagerManages(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, probe);
    XFlush(d);
    Atom state = XInternAtom(d, "WM_STATE", False);
    bool managed = false;
    for (int i = 0; i < 40 && !managed; i++) {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        managed = XGetWindowProperty(d, probe, state, 0, 2, False, state, &type, &format, &count, &after, &data) ==
                      Success &&
                  count > 0;
        if (data) XFree(data);
        if (!managed) ::usleep(5000);
    }
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    return managed;
}

// True when the cursor the X server shows has a pixel that is not wholly transparent.
bool CursorVisible(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    bool visible = false;
    if (XFixesCursorImage* image = XFixesGetCursorImage(d)) {
        for (int i = 0; i < image->width * image->height; i++)
            if ((image->pixels[i] >> 24) != 0) visible = true;
        XFree(image);
    }
    XCloseDisplay(d);
    return visible;
}

// openbox on the run's display while the object lives.
class WindowManager {
public:
    explicit WindowManager(const std::string& display) {
        pid_ = ::fork();
        if (pid_ == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        running_ = WaitUntil([&] { return WindowManagerRuns(display) && WindowManagerManages(display); });
    }
    ~WindowManager() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

// Bare Xvfb (false) or openbox (true).
class OnDisplay : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        REQUIRE_X_TOOLS();
        if (GetParam() && !HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        if (GetParam()) {
            manager_ = std::make_unique<WindowManager>(run.x.display());
            ASSERT_TRUE(manager_->running());
        }
    }
    WindowRun run{kFullHd};
    std::unique_ptr<WindowManager> manager_;
};

bool WaitForSize(WindowRun& run, int width, int height) {
    return WaitUntil([&] {
        Size s = WindowSize(run.x.display(), run.id);
        return s.width == width && s.height == height;
    });
}

// The screen at a whole-number scale from (left, top): the desktop's left, right and bottom
// edges (screen pixels (0, 390), (639, 390), (320, 479)) and the black just outside them.
bool ShowsWholeScale(const Grab& g, int left, int top, int scale) {
    int y = top + 390 * scale, right = left + 640 * scale, bottom = top + 480 * scale;
    return g.IsColour(left, y, kBlue) && g.IsColour(right - 1, y, kBlue) && g.IsColour(left + 320 * scale, bottom - 1, kBlue) &&
           (left == 0 || g.IsColour(left - 1, y, kBlack)) && (right == g.width || g.IsColour(right, y, kBlack)) &&
           (top == 0 || g.IsColour(left + 320 * scale, top - 1, kBlack)) &&
           (bottom == g.height || g.IsColour(left + 320 * scale, bottom, kBlack));
}

TEST_P(OnDisplay, AScaleTooLargeIsLoweredAndTheWindowOpensOnTheDisplay) {
    ASSERT_TRUE(run.Start({"--scale", "3"}, "", false)) << ReadText(run.dir.File("stderr.txt"));
    EXPECT_TRUE(WaitForSize(run, 1280, 960));
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return ShowsWholeScale(g, 0, 0, 2); }));
    Size s = WindowSize(run.x.display(), run.id);
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.x + s.width, 1920);
    EXPECT_LE(s.y + s.height, 1080);
    EXPECT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadText(run.dir.File("stderr.txt")),
              "tivora: --scale 3 does not fit the display (1920 x 1080); using --scale 2\n");
}

TEST_P(OnDisplay, FullScreenFillsTheDisplayEnteringAndLeaving) {
    ASSERT_TRUE(run.Start({"--scale", "2", "--fullscreen"}, "", false)) << ReadText(run.dir.File("stderr.txt"));
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(WaitForSize(run, 1920, 1080));
        Grab g;
        EXPECT_TRUE(run.WaitFor([](const Grab& p) { return p.width == 1920 && ShowsWholeScale(p, 320, 60, 2); }, &g))
            << g.width << " x " << g.height;
        run.Do("mousemove --window " + run.id + " 960 540 windowfocus --sync " + run.id + " key alt+Return");
        EXPECT_TRUE(WaitForSize(run, 1280, 960));
        EXPECT_TRUE(run.WaitFor([](const Grab& p) { return p.width == 1280 && ShowsWholeScale(p, 0, 0, 2); }, &g))
            << g.width << " x " << g.height;
        run.Do("mousemove --window " + run.id + " 640 480 windowfocus --sync " + run.id + " key alt+Return");
    }
    EXPECT_EQ(run.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, OnDisplay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "Bare"; });

TEST(SharpFit, FillsTheFullHdScreenAt4To3AndSwitchesWithCtrlF6) {
    REQUIRE_X_TOOLS();
    WindowRun run(kFullHd);
    ASSERT_TRUE(run.Start({"--fit", "sharp", "--fullscreen", "--record", "rec.txt"}, "", false));
    // 1440 x 1080 from x = 240: screen row 390 is output row 877.5 to 879.75.
    Grab g;
    EXPECT_TRUE(run.WaitFor(
        [](const Grab& p) {
            return p.width == 1920 && p.IsColour(239, 878, kBlack) && p.IsColour(240, 878, kBlue) &&
                   p.IsColour(1679, 878, kBlue) && p.IsColour(1680, 878, kBlack) && p.IsColour(960, 1079, kBlue);
        },
        &g))
        << g.width << " x " << g.height;
    EXPECT_TRUE(run.MoveTo(240 + 360, 270, 160, 120)) << "the mouse is mapped through the fill";
    EXPECT_TRUE(run.MoveTo(240 + 1439, 540, 639, 240));
    run.Do("windowfocus --sync " + run.id + " key ctrl+F6");
    EXPECT_TRUE(run.WaitFor([](const Grab& p) { return ShowsWholeScale(p, 320, 60, 2); }, &g));
    // The key says what it switched to, as every window key does.
    EXPECT_TRUE(WaitUntil([&] { return run.Title() == "TIVORa III - integer fit"; })) << run.Title();
    EXPECT_EQ(run.Close(), 0);
    EXPECT_EQ(ReadText(run.dir.File("stderr.txt")), "tivora: integer fit (Ctrl+F6 switches)\n");
}

TEST(HostCursor, ShowsOverTheBordersAndHidesOverThePicture) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}));
    run.Do("windowsize " + run.id + " 1000 700");
    ASSERT_TRUE(run.WaitFor([](const Grab& g) { return g.width == 1000 && g.IsColour(180, 500, kBlue); }));
    for (int round = 0; round < 2; round++) {
        run.Do("mousemove --window " + run.id + " 5 5");
        EXPECT_TRUE(WaitUntil([&] { return CursorVisible(run.x.display()); })) << "over the border";
        run.Do("mousemove --window " + run.id + " 500 350");
        EXPECT_TRUE(WaitUntil([&] { return !CursorVisible(run.x.display()); })) << "over the picture";
    }
    EXPECT_EQ(run.Close(), 0);
}

// A run at scale 1 with the given script and environment, from start to its desktop, then closed.
void RunToTheDesktopAndClose(WindowRun& run, const std::string& script, const std::vector<std::string>& env) {
    ASSERT_TRUE(run.Start({"--scale", "1"}, script, true, env));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_EQ(run.Close(), 0);
}

// Nothing from the window or its libraries on standard error, sound device or not.
TEST(QuietStart, NoAudioDriverNamedAndNothingOnStandardError) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(RunToTheDesktopAndClose(run, "BEEP\n", {"SDL_AUDIODRIVER="}));
    EXPECT_EQ(ReadText(run.dir.File("stderr.txt")), "");
}

// Without a session bus the window starts none: a dbus-launch found on the path would
// otherwise be run to start one, only for this window.
TEST(QuietStart, StartsNoSessionBusWhereThereIsNone) {
    REQUIRE_X_TOOLS();
    testing_support::TempDir bin;
    bin.Write("dbus-launch", "#!/bin/sh\ntouch \"" + bin.File("started") + "\"\nexit 1\n");
    ASSERT_EQ(::chmod(bin.File("dbus-launch").c_str(), 0755), 0);
    WindowRun run;
    std::string path = "PATH=" + bin.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ASSERT_NO_FATAL_FAILURE(RunToTheDesktopAndClose(run, "", {path, "DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR="}));
    EXPECT_NE(::access(bin.File("started").c_str(), F_OK), 0) << "dbus-launch was run";
}

// Xvfb has no direct rendering: OpenGL there would run on the processor, so the window
// draws into its own surface; SDL_RENDER_DRIVER still picks a renderer.
TEST(Drawing, IsIntoTheWindowsSurfaceUnderXvfbAsTivoraVerboseSays) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_NO_FATAL_FAILURE(RunToTheDesktopAndClose(run, "", {"TIVORA_VERBOSE=1"}));
    EXPECT_EQ(ReadText(run.dir.File("stderr.txt")),
              "tivora: drawing into the window's surface (the display has no direct rendering)\n");
    WindowRun chosen;
    ASSERT_NO_FATAL_FAILURE(RunToTheDesktopAndClose(chosen, "", {"TIVORA_VERBOSE=1", "SDL_RENDER_DRIVER=software"}));
    EXPECT_EQ(ReadText(chosen.dir.File("stderr.txt")), "tivora: renderer software (SDL_RENDER_DRIVER)\n");
}

}  // namespace
