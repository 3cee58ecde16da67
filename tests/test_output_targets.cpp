// What an output may name and how it replaces a file: no input, modes, owners and links kept, long names, stdout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/child.h"
#include "support/support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLongRun = "1000000000";   // ms: hours of real time, so a refusal must come first
constexpr uid_t kOtherUser = 65533, kTestUser = 65534;   // ids no file of the test machine needs

// The executable through sh, for what RunExe cannot set up (a umask, another user, a
// closed standard output): `cd DIR && PREFIX tivora ARGS REDIRECT`, stdout captured.
ExeResult RunThroughShell(const TempDir& dir, const std::string& prefix, const std::string& args,
                          const std::string& redirect = "") {
    const std::string errFile = dir.File(".stderr");
    return RunShellLine("cd '" + dir.path() + "' && " + prefix + " '" TIVORA_EXE "' " + args + " 2>'" + errFile +
                            "' </dev/null " + redirect,
                        errFile);
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

bool IsDump(const std::string& path) { return nlohmann::json::parse(ReadFile(path), nullptr, false).contains("time"); }

// Whatever the run reads stays as it was, however it is named: the event file, the
// command lines, the start script and the scripts it READs, through a link, a hard
// link or another spelling.
TEST(OutputTargets, AFileTheRunReadsIsRefusedBeforeTheRun) {
    struct Case { std::vector<std::string> args; const char* events; const char* message; };
    const Case cases[] = {
        {{"--headless", "--events", "e.events", "--dump", "e.events"}, "100 quit\n",
         "--dump e.events: is a file the run reads (--events e.events); an output needs a file of its own"},
        {{"--headless", "--events", "e.events", "--gif", "hard.events"}, "100 quit\n",
         "--gif hard.events: is a file the run reads (--events e.events)"},
        {{"--headless", "--until", kLongRun, "--events", "e.events"}, "100 screenshot ./sub/../start.app\n",
         "screenshot event at e.events:1 ./sub/../start.app: is a file the run reads (the start script start.app)"},
        {{"--headless", "--until", kLongRun, "--screenshot", "link.app"}, nullptr,
         "--screenshot link.app: is a file the run reads (the script other.app, which start.app READs)"},
        {{"--headless", "--until", kLongRun, "--dump", "sub/third.app"}, nullptr,
         "--dump sub/third.app: is a file the run reads (the script sub/third.app, which other.app READs)"},
        // A script named on the command line is the start script, and its READs are found beside it.
        {{"--headless", "--until", kLongRun, "--screenshot", "other.app", "other.app"}, nullptr,
         "--screenshot other.app: is a file the run reads (the start script "},
        {{"--headless", "--until", kLongRun, "--dump", "sub/third.app", "other.app"}, nullptr,
         "--dump sub/third.app: is a file the run reads (the script sub/third.app, which "},
        // The window's options are checked before it looks for a display.
        {{"--commands", "c.txt", "--record", "c.txt"}, nullptr, "--record c.txt: is a file the run reads (--commands c.txt)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.File("sub"));
        const std::string start = "CREATEWINDOW A\r\n\"READ other.app\"\r\n", other = "BEEP,READ sub/third.app\r\n";
        dir.Write("start.app", start);
        dir.Write("other.app", other);
        dir.Write("sub/third.app", "READ start.app\r\n");
        dir.Write("c.txt", "SAY Hello\n");
        fs::create_symlink("other.app", dir.File("link.app"));
        if (c.events) {
            dir.Write("e.events", c.events);
            fs::create_hard_link(dir.File("e.events"), dir.File("hard.events"));
        }
        ExeResult r = RunChild(c.args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dir.File("start.app")), start);
        EXPECT_EQ(ReadFile(dir.File("other.app")), other);
        EXPECT_EQ(ReadFile(dir.File("sub/third.app")), "READ start.app\r\n");
        EXPECT_EQ(ReadFile(dir.File("c.txt")), "SAY Hello\n");
        if (c.events) {
            EXPECT_EQ(ReadFile(dir.File("e.events")), c.events);
        }
        EXPECT_TRUE(Temporaries(dir.path()).empty());
    }
}

// As an editor's save: the replaced file keeps its permission bits, and its owner and
// group where the runner may set them (root may); a new file gets 0666 less the umask.
TEST(OutputTargets, AReplacedFileKeepsItsModeAndOwner) {
    TempDir dir;
    const bool root = ::geteuid() == 0;
    struct Target { const char* name; mode_t mode; };
    const Target targets[] = {{"private.json", 0600}, {"shared.png", 02664}};
    for (const Target& t : targets) {
        dir.Write(t.name, "old");
        ASSERT_EQ(::chmod(dir.File(t.name).c_str(), t.mode), 0);
        if (root) {
            ASSERT_EQ(::chown(dir.File(t.name).c_str(), kOtherUser, kOtherUser), 0);
        }
    }
    ExeResult r = RunThroughShell(dir, "umask 027 &&",
                                  "--headless --until 500 --dump private.json --screenshot shared.png --gif new.gif");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(IsDump(dir.File("private.json")));
    for (const Target& t : targets) {
        struct stat st = StatOf(dir.File(t.name));
        EXPECT_EQ(st.st_mode & 07777, t.mode) << t.name;
        if (root) {
            EXPECT_EQ(st.st_uid, kOtherUser) << t.name;
            EXPECT_EQ(st.st_gid, kOtherUser) << t.name;
        }
    }
    EXPECT_EQ(StatOf(dir.File("new.gif")).st_mode & 07777, 0640u);
    if (!root) std::printf("owners kept: shown only when run as root\n");
}

// A link's own file is replaced, beside itself (so across folders, through a chain of
// links, or where a link points to no file yet), and the link stays.
TEST(OutputTargets, ALinkIsFollowedAndStaysALink) {
    TempDir dir;
    fs::create_directory(dir.File("data"));
    dir.Write("data/real.json", "old");
    fs::create_symlink("data/real.json", dir.File("link.json"));
    fs::create_symlink("link.json", dir.File("chain.json"));
    fs::create_symlink("made.png", dir.File("data/new.png"));   // relative to its own folder
    fs::create_symlink("data/new.png", dir.File("shot.png"));
    fs::create_symlink(dir.File("data/far.gif"), dir.File("abs.gif"));   // an absolute target
    ExeResult r = RunExe({"--headless", "--until", "500", "--dump", "chain.json", "--screenshot", "shot.png", "--gif",
                          "abs.gif"},
                         dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(IsDump(dir.File("data/real.json")));
    EXPECT_EQ(ReadPng(dir.File("data/made.png")).width, 640);
    EXPECT_TRUE(fs::is_regular_file(dir.File("data/far.gif")));
    for (const char* link : {"link.json", "chain.json", "shot.png", "data/new.png", "abs.gif"})
        EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
    EXPECT_TRUE(Temporaries(dir.path()).empty());
    EXPECT_TRUE(Temporaries(dir.File("data")).empty());
    // The same file under two names is one output, links followed.
    r = RunExe({"--headless", "--until", "500", "--dump", "data/made.png", "--screenshot", "shot.png"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--dump data/made.png: the same file as --screenshot"), std::string::npos) << r.err;
}

// The temporary's name is ".NAME.tivora-XXXXXX": with NAME cut where the whole would be
// too long, every name the file system takes can be written.
TEST(OutputTargets, NamesUpToTheFileSystemsLongestAreWritten) {
    for (size_t length : {241, 255}) {
        TempDir dir;
        const std::string name = std::string(length - 5, 'n') + ".json";
        ExeResult r = RunExe({"--headless", "--until", "500", "--dump", name}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << length << ": " << r.err;
        EXPECT_TRUE(IsDump(dir.File(name)));
        EXPECT_TRUE(Temporaries(dir.path()).empty());
    }
}

// In a sticky folder (as /tmp) a rename may replace only the runner's own files (or any
// in a folder of its own): another user's file is refused before the run, not after it.
TEST(OutputTargets, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the executable as a second user";
    if (::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "setpriv is not installed";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    fs::create_directory(dir.File("shared"));
    ASSERT_EQ(::chmod(dir.File("shared").c_str(), 01777), 0);
    for (auto [name, owner] : {std::pair{"theirs.json", kOtherUser}, std::pair{"mine.json", kTestUser}}) {
        dir.Write(std::string("shared/") + name, "old");
        ASSERT_EQ(::chmod(dir.File(std::string("shared/") + name).c_str(), 0666), 0);
        ASSERT_EQ(::chown(dir.File(std::string("shared/") + name).c_str(), owner, owner), 0);
    }
    const std::string asTestUser = "cd shared && timeout 60 setpriv --reuid=" + std::to_string(kTestUser) +
                                   " --regid=" + std::to_string(kTestUser) + " --clear-groups";
    ExeResult r = RunThroughShell(dir, asTestUser, std::string("--headless --until ") + kLongRun + " --dump theirs.json");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--dump theirs.json: cannot be replaced: it belongs to another user, in the sticky folder ."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir.File("shared/theirs.json")), "old");
    r = RunThroughShell(dir, asTestUser, "--headless --until 500 --dump mine.json");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(IsDump(dir.File("shared/mine.json")));
    EXPECT_TRUE(Temporaries(dir.File("shared")).empty());
}

// "-" is standard output, as for the tools people use; one output may take it.
TEST(OutputTargets, ADashIsStandardOutput) {
    TempDir dir;
    ExeResult r = RunExe({"--headless", "--until", "3000", "--dump", "-"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["time"], 3000);
    r = RunExe({"--headless", "--until", "500", "--screenshot", "-"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(fs::exists(dir.File("-")));
    r = RunExe({"--headless", "--until", "500", "--dump", "-", "--screenshot", "-"}, dir.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--dump -: the same file as --screenshot"), std::string::npos) << r.err;
    // Closed, its number would go to the next file opened, which would then take the dump.
    r = RunThroughShell(dir, "", std::string("--headless --until ") + kLongRun + " --dump -", ">&-");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--dump -: standard output is not open"), std::string::npos) << r.err;
}

}  // namespace
