// The window as a module: only a window loads it and SDL, and a missing or broken one is one line and exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;
namespace fs = std::filesystem;

struct Ended {
    int exitCode = -1;
    std::string out, err;
};

// Runs a tivora (the build's, or exe) without a display in a fresh folder with an empty start.app.
Ended RunWithoutDisplay(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                        const std::string& exe = "") {
    testing_support::TempDir dir;
    dir.Write("start.app", "");
    Shell shell = StartProgram(exe.empty() ? TIVORA_EXE : exe, "", dir.path(), args, env);
    Ended e;
    e.exitCode = WaitForExit(shell);
    e.out = ReadText(dir.File("stdout.txt"));
    e.err = ReadText(dir.File("stderr.txt"));
    return e;
}

// The file names of every object the dynamic loader loaded, from LD_DEBUG=files's lines
// ("  1234:	file=libSDL2-2.0.so.0 [0];  needed by ...").
std::set<std::string> LoadedObjects(const std::string& loaderLog) {
    std::set<std::string> names;
    std::istringstream lines(loaderLog);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 5, line.find(' ', at) - at - 5);
        names.insert(fs::path(name).filename().string());
    }
    return names;
}

bool LoadsTheWindow(const std::set<std::string>& loaded) {
    return std::any_of(loaded.begin(), loaded.end(), [](const std::string& name) {
        return name.rfind("tivora-window.so", 0) == 0 || name.rfind("libSDL2", 0) == 0 || name.rfind("libX11", 0) == 0;
    });
}

// The headless runner and every option's check run without SDL and X11; a window (and
// --help, for the window's keys) loads them. The window's case shows the loader's log
// names them when they are loaded.
TEST(WindowModule, OnlyAWindowOrItsHelpLoadsItAndSdl) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool loadsWindow;
    };
    const Case cases[] = {
        {{"--headless", "--until", "100"}, 0, false},
        {{"--version"}, 0, false},
        {{"--scale", "0"}, 2, false},            // a bad option: said before anything loads
        {{"--headless", "--fit", "sharp"}, 2, false},
        {{"--help"}, 0, true},
        {{}, 2, true},                            // the window, which finds no display
    };
    for (const Case& c : cases) {
        std::string shown = c.args.empty() ? "(no options)" : c.args[0];
        Ended e = RunWithoutDisplay(c.args, {"LD_DEBUG=files"});
        EXPECT_EQ(e.exitCode, c.exitCode) << shown << "\n" << e.err;
        std::set<std::string> loaded = LoadedObjects(e.err);
        EXPECT_TRUE(loaded.count("libc.so.6")) << shown << ": no loader log\n" << e.err;
        EXPECT_EQ(LoadsTheWindow(loaded), c.loadsWindow) << shown;
        if (c.loadsWindow) {
            EXPECT_TRUE(loaded.count("tivora-window.so")) << shown;
        }
    }
}

// The module is loaded lazily: this binds every call it makes at once, so a symbol it takes
// from the executable that is not there fails here rather than in a running window.
TEST(WindowModule, EverySymbolItTakesFromTheProgramIsThere) {
    Ended e = RunWithoutDisplay({"--help"}, {"LD_BIND_NOW=1"});
    EXPECT_EQ(e.exitCode, 0) << e.err;
    EXPECT_NE(e.out.find("Keys of the window:\n  Alt+Enter"), std::string::npos) << e.out;
}

// A copy of the program without its module, or with one that will not load: the window
// says so in one line and exits with 2; the headless runner and --help go on without it.
TEST(WindowModule, MissingOrBrokenItSaysSoInOneLineAndExitsWithTwo) {
    struct Case {
        const char* name;
        const char* moduleText;   // nullptr: no module
        const char* said;
    };
    const Case cases[] = {
        {"missing", nullptr, "tivora-window.so is missing from "},
        {"broken", "not a library", "tivora-window.so: "},
    };
    for (const Case& c : cases) {
        testing_support::TempDir place;
        fs::create_directories(place.File("bin"));
        fs::copy_file(TIVORA_EXE, place.File("bin/tivora"));
        if (c.moduleText) {
            fs::create_directories(place.File("lib/tivora"));
            place.Write("lib/tivora/tivora-window.so", c.moduleText);
        }
        std::string exe = place.File("bin/tivora");

        Ended window = RunWithoutDisplay({}, {}, exe);
        EXPECT_EQ(window.exitCode, 2) << c.name;
        EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << c.name << ": " << window.err;
        EXPECT_EQ(window.err.rfind("tivora: the window cannot start: ", 0), 0) << c.name << ": " << window.err;
        EXPECT_NE(window.err.find(c.said), std::string::npos) << c.name << ": " << window.err;
        EXPECT_NE(window.err.find("--headless"), std::string::npos) << c.name << ": " << window.err;

        Ended headless = RunWithoutDisplay({"--headless", "--until", "100"}, {}, exe);
        EXPECT_EQ(headless.exitCode, 0) << c.name << ": " << headless.err;
        Ended help = RunWithoutDisplay({"--help"}, {}, exe);
        EXPECT_EQ(help.exitCode, 0) << c.name;
        EXPECT_EQ(help.out.find("Keys of the window"), std::string::npos) << c.name;
        EXPECT_NE(help.out.find("--headless"), std::string::npos) << c.name;
    }
}

// Where /proc is not mounted the program cannot find its own folder: the window then says
// so, and loads no module from a place relative to the current folder, where anyone's
// library might lie. Needs a mount namespace of its own to hide /proc in; AddressSanitizer
// itself needs /proc, so a sanitized build is passed over.
TEST(WindowModule, WithoutItsOwnFolderTheProgramLoadsNoModuleNearTheCurrentOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs /proc";
#endif
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace can be made here";
    testing_support::TempDir place;
    fs::create_directories(place.File("lib/tivora"));
    fs::create_directories(place.File("here"));
    fs::copy_file(fs::path(TIVORA_EXE).parent_path() / "tivora-window.so", place.File("lib/tivora/tivora-window.so"));
    place.Write("here/start.app", "");
    const std::string errFile = place.File("stderr.txt");
    auto run = [&](const std::string& args) {
        return testing_support::RunShellLine("cd '" + place.File("here") +
                                                 "' && unshare -m sh -c 'mount -t tmpfs none /proc && exec env -u "
                                                 "DISPLAY -u WAYLAND_DISPLAY \"$0\" \"$@\"' '" TIVORA_EXE "' " +
                                                 args + " 2>'" + errFile + "' </dev/null",
                                             errFile);
    };
    testing_support::ExeResult help = run("--help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.find("Keys of the window"), std::string::npos) << "a module near the current folder was loaded";
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    testing_support::ExeResult window = run("");
    EXPECT_EQ(window.exitCode, 2);
    EXPECT_EQ(window.err, "tivora: the window cannot start: the program's own folder, where tivora-window.so is, "
                          "cannot be found (/proc/self/exe cannot be read) (tivora --headless runs without it)\n");
}

}  // namespace
