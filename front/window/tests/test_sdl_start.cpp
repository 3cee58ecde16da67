// The window as a desktop program: a script named or dropped, saving where it can, recording by key, settings kept.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "front/window/tests/x_session.h"
#include "support/gif_reading.h"
#include "front/window/tests/xdnd_drop.h"

namespace {

using namespace xsession;
namespace fs = std::filesystem;

constexpr int kBlue = 1;
constexpr int kNobody = 65534;
constexpr const char* kHelloScript = "\"SAY Hello, world\"\r\n";

// The message box of "SAY Hello, world" on top, (252, 100) to (368, 150): its title bar shows
// light blue below the title's text.
bool HelloBoxShown(const Grab& g) { return g.IsColour(256, 120, 9) && g.IsColour(364, 120, 9); }
// A window made by "CREATEWINDOW Notes": it reaches further down than the Information window.
bool NotesShown(const Grab& g) { return g.IsColour(100, 180, 15); }

std::set<std::string> WindowTitles(const std::string& dumpPath) {
    auto state = nlohmann::json::parse(ReadText(dumpPath), nullptr, false);
    std::set<std::string> titles;
    if (state.is_discarded()) return titles;
    for (const auto& w : state["windows"])
        if (w.contains("title") && !w["title"].get<std::string>().empty()) titles.insert(w["title"]);
    return titles;
}

bool StderrHas(WindowRun& run, const std::string& text) {
    return WaitUntil([&] { return ReadText(run.dir.File("stderr.txt")).find(text) != std::string::npos; });
}

bool TitleBecomes(WindowRun& run, const std::string& title) {
    return WaitUntil([&] { return run.Title() == title; });
}

int StopWithSignal(WindowRun& run) {
    ::kill(run.shell.pid, SIGTERM);
    return WaitForExit(run.shell);
}

// The script named is the start script: the folder's own start.app is not read, the files
// it reads are found beside it, and relative outputs stay in the folder it was started in.
// The first frame the window presents already shows the desktop the shell drew at its
// start (blue, the pointer at its place), never a black screen before it.
TEST(HostWindowStart, TheFirstFramePresentedIsTheDesktop) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    const std::string frame = run.dir.File("first.ppm");
    ASSERT_TRUE(run.Start({"--scale", "1"}, "", true,
                          {std::string("LD_PRELOAD=") + TIVORA_FIRST_FRAME_PROBE, "TIVORA_FIRST_FRAME=" + frame,
                           "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0"}));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_EQ(run.Close(), 0);
    const std::string ppm = ReadText(frame);
    const std::string header = "P6\n640 480\n255\n";
    ASSERT_EQ(ppm.substr(0, header.size()), header) << "a frame of the picture's own size was presented";
    const pc::Rgb blue = pc::kPalette[kBlue];
    int notBlue = 0;
    for (size_t i = header.size(); i + 2 < ppm.size(); i += 3)
        notBlue += static_cast<unsigned char>(ppm[i]) != blue.r || static_cast<unsigned char>(ppm[i + 1]) != blue.g ||
                   static_cast<unsigned char>(ppm[i + 2]) != blue.b;
    EXPECT_LT(notBlue, 200) << "the first frame is the blue desktop with the pointer";
}

TEST(HostWindowStart, TheScriptNamedIsTheStartScriptAndReadsTheFilesBesideIt) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    fs::create_directory(run.dir.File("sub"));
    run.dir.Write("sub/demo.app", "CREATEWINDOW Notes\r\nREAD other.app\r\n");
    run.dir.Write("sub/other.app", kHelloScript);
    ASSERT_TRUE(run.Start({"--scale", "1", "--dump", "end.json", "sub/demo.app"}, "MSGBOX\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_TRUE(run.WaitFor(NotesShown));
    EXPECT_TRUE(run.WaitFor(HelloBoxShown));
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));
    EXPECT_EQ(WindowTitles(run.dir.File("end.json")), (std::set<std::string>{"Information", "Notes", "Message Box"}));
    EXPECT_EQ(ReadText(run.dir.File("stderr.txt")), "");
}

// A folder named is where the shell starts; without a start.app there one line says where
// the examples are (here the source tree's, beside the build folder).
TEST(HostWindowStart, AFolderWithoutAStartScriptSaysWhereTheExamplesAre) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    fs::create_directory(run.dir.File("empty"));
    ASSERT_TRUE(run.Start({"--scale", "1", "--dump", "end.json", "empty"}, "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    std::string examples = fs::weakly_canonical(TIVORA_SOURCE_DIR "/examples").string();
    EXPECT_TRUE(StderrHas(run, "tivora: there is no start.app in " + run.dir.File("empty") +
                                   "; the examples are in " + examples + " (try: tivora " + examples + ")\n"))
        << ReadText(run.dir.File("stderr.txt"));
    ASSERT_EQ(StopWithSignal(run), 0);
    EXPECT_EQ(WindowTitles(run.dir.File("end.json")).count("Notes"), 0u) << "the folder's start.app was not read";
}

// A start script saved with line feeds alone runs as one long line: the window names it
// on standard error and, for a few seconds, in its title, with the command that mends it.
TEST(HostWindowStart, AScriptWithLineFeedsAloneIsNamedWithItsFix) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_TRUE(run.Start({"--scale", "1"}, "CREATEWINDOW Notes\nSAYIN 2 x\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    EXPECT_TRUE(StderrHas(run, "tivora: start.app has line feeds without carriage returns: the shell ends a line "
                               "only at a carriage return, so it runs these lines together as one command; mend it "
                               "with: tivora --fix start.app\n"))
        << ReadText(run.dir.File("stderr.txt"));
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - LF line ends in start.app: tivora --fix start.app")) << run.Title();
    ASSERT_EQ(StopWithSignal(run), 0);
}

// A file that is no script is declined, and so is a script that READs a file the window
// writes (the run it started would replace it); a script dropped on the window ends the run
// (its recording complete) and starts the shell afresh with it, saying so in the title a moment.
TEST(HostWindowStart, AScriptDroppedOnTheWindowRestartsTheShellWithIt) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    fs::create_directory(run.dir.File("sub"));
    run.dir.Write("sub/other.app", kHelloScript);
    run.dir.Write("sub/notes.app", kHelloScript);
    run.dir.Write("sub/reads.app", "READ notes.app\r\n");
    run.dir.Write("picture.png", "not a script");
    ASSERT_TRUE(run.Start({"--scale", "1", "--record", "rec.txt", "--dump", "end.json", "--screenshot", "sub/notes.app"},
                          "CREATEWINDOW Notes\r\n"));
    ASSERT_TRUE(run.WaitForDesktop());
    ASSERT_TRUE(run.WaitFor(NotesShown));
    std::string error;
    // The source hears what became of each: a declined file is not taken.
    bool taken = true;
    ASSERT_TRUE(DropFile(run.x.display(), run.id, run.dir.File("picture.png"), 300, 300, error, &taken)) << error;
    EXPECT_FALSE(taken);
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - not a script: picture.png")) << run.Title();
    taken = true;
    ASSERT_TRUE(DropFile(run.x.display(), run.id, run.dir.File("sub/reads.app"), 300, 300, error, &taken)) << error;
    EXPECT_FALSE(taken);
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - not started: reads.app")) << run.Title();
    EXPECT_TRUE(StderrHas(run, "tivora: dropped " + run.dir.File("sub/reads.app") + " not started: --screenshot "))
        << ReadText(run.dir.File("stderr.txt"));
    ASSERT_TRUE(DropFile(run.x.display(), run.id, run.dir.File("sub/other.app"), 300, 300, error, &taken)) << error;
    EXPECT_TRUE(taken);
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - started other.app")) << run.Title();
    EXPECT_TRUE(run.WaitFor([](const Grab& g) { return HelloBoxShown(g) && !NotesShown(g); })) << "a fresh machine";
    EXPECT_TRUE(TitleBecomes(run, kTitle)) << "the note goes after a moment";
    ASSERT_EQ(StopWithSignal(run), 0) << ReadText(run.dir.File("stderr.txt"));
    EXPECT_EQ(WindowTitles(run.dir.File("end.json")), (std::set<std::string>{"Information", "Message Box"}));
    // The recording holds the run before the restart, and replays to it.
    auto replay = testing_support::RunExe({"--headless", "--events", "rec.txt", "--dump", "replay.json"}, run.dir.path());
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(WindowTitles(run.dir.File("replay.json")), (std::set<std::string>{"Information", "Notes"}));
}

// Where the current folder cannot be written, Ctrl+F5's picture and Ctrl+F7's recording go
// to the pictures folder, named in full on standard error and in short in the title. Root
// may write any folder, so as root the shell runs as nobody.
TEST(HostWindowSave, WhereTheFolderCannotBeWrittenBothGoToThePicturesFolder) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    int uid = ::geteuid() == 0 ? kNobody : -1;
    std::string home = run.dir.File("home"), pictures = home + "/Pictures";
    fs::create_directories(pictures);
    fs::create_directories(home + "/.config");
    run.dir.Write("home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    fs::create_directory(run.dir.File("ro"));
    ASSERT_EQ(::chmod(run.dir.File("ro").c_str(), 0555), 0);
    if (uid >= 0) {
        ASSERT_EQ(::chmod(run.dir.path().c_str(), 0755), 0);
        for (const std::string& p : {home, pictures, home + "/.config"}) ASSERT_EQ(::chown(p.c_str(), uid, uid), 0);
    }
    run.place = {"ro", uid};
    ASSERT_TRUE(run.Start({"--scale", "1"}, "", true, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"}));
    ASSERT_TRUE(run.WaitForDesktop());

    run.Do("key ctrl+F5");
    EXPECT_TRUE(StderrHas(run, "tivora: screen saved as " + pictures + "/tivora-000.png (not saved in " +
                                   run.dir.File("ro") + ": Permission denied)\n"))
        << ReadText(run.dir.File("stderr.txt"));
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - saved tivora-000.png")) << run.Title();
    testing_support::Picture shot = testing_support::ReadPng(pictures + "/tivora-000.png");
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.At(600, 400), kBlue);

    run.Do("key ctrl+F7");
    EXPECT_TRUE(WaitUntil([&] { return run.Title().find(" - recording tivora-000.gif") != std::string::npos; }))
        << run.Title();
    run.Do("mousemove --window " + run.id + " 500 300 sleep 0.3 mousemove --window " + run.id + " 200 100 sleep 0.3");
    run.Do("key ctrl+F7");
    EXPECT_TRUE(StderrHas(run, "tivora: recording saved as " + pictures + "/tivora-000.gif\n"))
        << ReadText(run.dir.File("stderr.txt"));
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - saved tivora-000.gif")) << run.Title();
    testing_support::GifSummary gif = testing_support::ReadGif(pictures + "/tivora-000.gif");
    ASSERT_EQ(gif.error, "");
    EXPECT_GT(gif.frames, 1) << "the pointer moved while it recorded";
    ASSERT_EQ(gif.last.size(), 640u * 480u);
    EXPECT_EQ(gif.last[400 * 640 + 600], kBlue);
    EXPECT_EQ(run.Close(), 0);
    EXPECT_TRUE(fs::is_empty(run.dir.File("ro")));
}

// Scale, fit and full screen are kept in the config folder's window.ini; the options given
// win over them, and what the window was at its end is kept again.
TEST(HostWindowSettings, ScaleFitAndFullScreenSurviveARestartAndTheOptionsWin) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    std::string settings = run.dir.File(".config/tivora/window.ini");
    ASSERT_TRUE(run.Start({"--scale", "1", "--fit", "sharp"}));
    ASSERT_TRUE(run.WaitForDesktop());
    run.Do("windowfocus --sync " + run.id + " key alt+Return");
    EXPECT_TRUE(WaitUntil([&] { return WindowSize(run.x.display(), run.id).width == 2048; }));
    EXPECT_TRUE(StderrHas(run, "tivora: full screen (Alt+Enter switches)\n"));
    EXPECT_TRUE(TitleBecomes(run, "TIVORa III - full screen")) << run.Title();
    ASSERT_EQ(run.Close(), 0);
    std::string kept = ReadText(settings);
    for (const char* line : {"\nscale = 1\n", "\nfit = sharp\n", "\nfullscreen = yes\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;

    ASSERT_TRUE(run.Start({}, "", false));   // as it was left: full screen, sharp
    EXPECT_TRUE(WaitUntil([&] {
        Size s = WindowSize(run.x.display(), run.id);
        return s.width == 2048 && s.height == 1536;
    }));
    ASSERT_EQ(run.Close(), 0);

    ASSERT_TRUE(run.Start({"--windowed", "--fit", "integer"}, "", false));   // the options win
    EXPECT_TRUE(WaitUntil([&] {
        Size s = WindowSize(run.x.display(), run.id);
        return s.width == 640 && s.height == 480;
    })) << "windowed at the kept scale 1";
    ASSERT_EQ(run.Close(), 0);
    kept = ReadText(settings);
    for (const char* line : {"\nscale = 1\n", "\nfit = integer\n", "\nfullscreen = no\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
}

// A window.ini that is no small regular file does not stop the window: it opens at once
// with its defaults and a line saying why, takes SIGTERM, and leaves that file as it was.
TEST(HostWindowSettings, ASettingsFileThatIsNoSmallFileGivesTheDefaults) {
    REQUIRE_X_TOOLS();
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "it is a device, not a regular file"},
        {"a 512 MiB file", [](const std::string& p) { ASSERT_EQ(::truncate((std::ofstream(p), p).c_str(), 512 << 20), 0); },
         "it is larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRun run;
        const std::string settings = run.dir.File(".config/tivora/window.ini");
        fs::create_directories(run.dir.File(".config/tivora"));
        c.make(settings);
        ASSERT_TRUE(run.Start({"--scale", "1"}));
        ASSERT_TRUE(run.WaitForDesktop());
        EXPECT_TRUE(StderrHas(run, "tivora: the window's settings in " + settings + " were not read (" + c.reason +
                                       "): the window starts with its defaults\n"))
            << ReadText(run.dir.File("stderr.txt"));
        ASSERT_EQ(::kill(run.shell.pid, SIGTERM), 0);
        EXPECT_EQ(WaitForExit(run.shell), 0);
        struct stat st;
        ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode) && st.st_size < (1 << 20)) << "replaced by the settings";
    }
}

// Ctrl+F5 where the current folder takes the picture never looks up the pictures folder, so
// a user-dirs.dirs that is a FIFO cannot freeze the window; where neither the current folder
// nor home takes it, the runtime folder does, else the temporary folder.
TEST(HostWindowSave, APictureIsSavedSomewhereAndUserDirsNeverStallsIt) {
    REQUIRE_X_TOOLS();
    struct Case {
        const char* what;
        bool writable;              // the current folder
        const char* runtime;        // XDG_RUNTIME_DIR under the test's folder, or "" for none
        const char* savedIn;        // the folder the picture lands in, under the test's folder
    };
    const Case cases[] = {
        {"the current folder, user-dirs.dirs a FIFO", true, "run", "ro"},
        {"the runtime folder", false, "run", "run"},
        {"the temporary folder", false, "", "tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRun run;
        int uid = ::geteuid() == 0 ? kNobody : -1;
        const std::string home = run.dir.File("home");
        for (const char* f : {"home/.config", "ro", "run", "tmp"}) fs::create_directories(run.dir.File(f));
        ASSERT_EQ(::mkfifo((home + "/.config/user-dirs.dirs").c_str(), 0644), 0);
        if (uid >= 0) {
            ASSERT_EQ(::chmod(run.dir.path().c_str(), 0755), 0);
            for (const char* f : {"ro", "run", "tmp"}) ASSERT_EQ(::chown(run.dir.File(f).c_str(), uid, uid), 0);
        }
        ASSERT_EQ(::chmod(run.dir.File("ro").c_str(), c.writable ? 0755 : 0555), 0);
        ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
        run.place = {"ro", uid};
        std::vector<std::string> env{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "TMPDIR=" + run.dir.File("tmp"),
                                     std::string("XDG_RUNTIME_DIR=") + (*c.runtime ? run.dir.File(c.runtime) : "")};
        ASSERT_TRUE(run.Start({"--scale", "1"}, "", true, env));
        ASSERT_TRUE(run.WaitForDesktop());
        run.Do("key ctrl+F5");
        const std::string saved = run.dir.File(std::string(c.savedIn) + "/tivora-000.png");
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(saved); })) << ReadText(run.dir.File("stderr.txt"));
        EXPECT_TRUE(TitleBecomes(run, "TIVORa III - saved tivora-000.png")) << run.Title();
        EXPECT_EQ(run.Close(), 0);
        for (const std::string& f : {home, run.dir.File("ro")}) ::chmod(f.c_str(), 0755);
    }
}

}  // namespace
