// `tivora --fix`: broken scripts mended to scripts that check clean and run as meant, written safely, or shown as a diff.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checker/check_cli.h"
#include "front/fix_cli.h"
#include "front/host/snapshot.h"
#include "front/headless/headless.h"
#include "support/expect.h"
#include "support/support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

struct FixRun {
    int exit = -1;
    std::string out, err;
};

FixRun Fix(const std::vector<std::string>& files, bool diff = false) {
    std::ostringstream out, err;
    FixRun r;
    r.exit = front::check::RunFix(files, diff, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// A broken script, what --fix makes of it, and what a headless run of the result shows.
struct Case {
    const char* what;
    std::string broken, fixed;
    std::string real;   // check lines (tests/support/expect.h)
};

const Case kCases[] = {
    {"line feeds alone", "CREATEWINDOW Notes\nSAYIN 2 Hello\n", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n",
     "lines \"Notes\" \"Hello\""},
    {"keywords in lower case", "createwindow Notes\r\nSayIn 2 Hello\r\n", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n",
     "lines \"Notes\" \"Hello\""},
    {"misspelt keywords", "CREATWINDOW Notes\r\nSAYN 2 Hello\r\nBEPE\r\n", "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\nBEEP\r\n",
     "lines \"Notes\" \"Hello\"\nbeeps = 1"},
    {"a comma line", "SAY Hello, world\r\n", "\"SAY Hello, world\"\r\n", "box \"Hello, world\""},
    // Each fix brings out the next: the line ends first, then what the lines themselves hold.
    {"all at once, one round after another", "# notes\ncreatewindow Notes\nSAYIN 2Hello\nSAY Hi, you\n",
     "# notes\r\nCREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n\"SAY Hi, you\"\r\n",
     "lines \"Notes\" \"Hello\"\nbox \"Hi, you\""},
    {"blanks and marks", "\xEF\xBB\xBF" "CREATEWINDOW Notes\r\n\" SAYIN 2 x\"\r\nSAYIN  2 y\r\nSAY\tHi\r\n",
     "CREATEWINDOW Notes\r\n\"SAYIN 2 x\"\r\nSAYIN 2 y\r\nSAY Hi\r\n", "lines \"Notes\" \"x\" \"y\"\nbox \"Hi\""},
};

TEST(Fix, MendsBrokenScriptsToOnesThatCheckCleanAndRunAsMeant) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("start.app", c.broken);
        FixRun r = Fix({"start.app"});
        EXPECT_EQ(r.exit, front::check::kCheckClean) << r.out << r.err;
        EXPECT_EQ(ReadFile(dir.File("start.app")), c.fixed);
        EXPECT_NE(r.out.find(": fixed: "), std::string::npos) << r.out;
        std::istringstream none;
        std::ostringstream out, err;
        EXPECT_EQ(front::check::RunCheck({"start.app"}, none, out, err), front::check::kCheckClean) << out.str();
        front::HeadlessOptions h;
        h.untilMs = 3000;
        front::RunHeadless(h);
        expect::Outcome o;
        o.dir = dir.path();
        o.dump = front::StateDump();
        std::istringstream checks(c.real);
        for (std::string line; std::getline(checks, line);) EXPECT_EQ(expect::Check(line, o), "") << line;
    }
}

// A clean script is left as it was, byte for byte and unwritten; a finding with no sure fix stays and sets the code.
TEST(Fix, LeavesACleanScriptAndWhatHasNoSureFix) {
    TempDir dir;
    const std::string clean = "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\n# a note, of prose\r\n";
    dir.Write("clean.app", clean);
    struct stat before {};
    ::stat(dir.File("clean.app").c_str(), &before);
    FixRun r = Fix({"clean.app"});
    EXPECT_EQ(r.exit, front::check::kCheckClean);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir.File("clean.app")), clean);
    struct stat after {};
    ::stat(dir.File("clean.app").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino) << "a clean script was written again";
    // SAYI alone is one edit from SAY and SAYIN, and suits neither better: no single fix,
    // so the line stays as it was and still counts.
    dir.Write("open.app", "SAYI\r\nbeep\r\n");
    FixRun open = Fix({"open.app"});
    EXPECT_EQ(open.exit, front::check::kCheckWarnings);
    EXPECT_EQ(ReadFile(dir.File("open.app")), "SAYI\r\nBEEP\r\n");
    EXPECT_NE(open.out.find("open.app:1:1: warning: \"SAYI\" is no keyword"), std::string::npos) << open.out;
}

// The file is replaced as every output is: through its link, keeping its mode; --diff writes nothing.
TEST(Fix, WritesThroughTheSafeReplaceOrShowsADiff) {
    TempDir dir;
    dir.Write("real.app", "beep\nBEEP\n");
    std::filesystem::create_symlink("real.app", dir.File("link.app"));
    ::chmod(dir.File("real.app").c_str(), 0640);
    FixRun diff = Fix({"link.app"}, true);
    EXPECT_EQ(diff.out, "--- link.app\n+++ link.app\n@@ -1,2 +1,2 @@\n-beep\n-BEEP\n+BEEP\r\n+BEEP\r\n");
    EXPECT_EQ(diff.exit, front::check::kCheckClean);
    EXPECT_EQ(ReadFile(dir.File("real.app")), "beep\nBEEP\n");
    EXPECT_EQ(Fix({"link.app"}).exit, front::check::kCheckClean);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.app")));
    EXPECT_EQ(ReadFile(dir.File("real.app")), "BEEP\r\nBEEP\r\n");
    struct stat st {};
    ::stat(dir.File("real.app").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A hunk holds three lines of context around each change, and a missing last line feed is marked.
    std::string lines;
    for (int i = 1; i <= 10; i++) lines += "SAY " + std::to_string(i) + "\r\n";
    dir.Write("long.app", lines + "beep");
    EXPECT_EQ(Fix({"long.app"}, true).out,
              "--- long.app\n+++ long.app\n@@ -8,4 +8,4 @@\n SAY 8\r\n SAY 9\r\n SAY 10\r\n-beep\n\\ No newline at end of "
              "file\n+BEEP\n\\ No newline at end of file\n");
    // Nothing to write back to, or nothing to read: code 2, as --check.
    EXPECT_EQ(Fix({"-"}).exit, front::check::kCheckUnreadable);
    FixRun gone = Fix({"gone.app"});
    EXPECT_EQ(gone.exit, front::check::kCheckUnreadable);
    EXPECT_EQ(gone.err, "tivora: --fix: cannot read gone.app: no such file\n");
}

// A file --fix may not replace whole is left as it was, with its names, and code 2; no fix is
// said to be made. A read-only file in a folder that takes new files would otherwise be swapped
// for a writable one, and a file with a second name parted from it, the second keeping the old text.
TEST(Fix, LeavesReadOnlyAndManyNamedFilesAsTheyWere) {
    const std::string broken = "beep\n";
    struct Case {
        const char* what;
        void (*make)(TempDir&);
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", [](TempDir& d) { ::chmod(d.File("s.app").c_str(), 0444); }, "it is read-only"},
        {"hard-linked", [](TempDir& d) { std::filesystem::create_hard_link(d.File("s.app"), d.File("other.app")); },
         "it has 2 names (hard links)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("s.app", broken);
        c.make(dir);
        struct stat before {};
        ::stat(dir.File("s.app").c_str(), &before);
        FixRun r = Fix({"s.app"});
        EXPECT_EQ(r.exit, front::check::kCheckUnreadable);
        EXPECT_EQ(r.out.find("fixed"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("tivora: --fix: cannot write s.app: " + std::string(c.reason)), std::string::npos) << r.err;
        struct stat after {};
        ::stat(dir.File("s.app").c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(ReadFile(dir.File("s.app")), broken);
        // --diff still shows what the fix would be.
        EXPECT_NE(Fix({"s.app"}, true).out.find("+BEEP"), std::string::npos);
    }
}

// A script of many lines ended by line feeds alone is mended whole, however many there are,
// with one edit of bounded size rather than one for every line.
TEST(Fix, AScriptOfManyLineFeedsIsMendedWhole) {
    TempDir dir;
    std::string lines, mended;
    for (int i = 0; i < 20000; i++) {
        lines += i == 0 ? "CREATEWINDOW Notes\n" : "\n";
        mended += i == 0 ? "CREATEWINDOW Notes\r\n" : "\r\n";
    }
    lines += "SAYIN 2 end\n";
    mended += "SAYIN 2 end\r\n";
    dir.Write("start.app", lines);
    std::istringstream none;
    std::ostringstream out, err;
    front::check::ReportOptions json;
    json.format = front::check::Format::Json;
    front::check::RunCheck({"start.app"}, none, out, err, json);
    nlohmann::json findings = nlohmann::json::parse(out.str());
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0]["code"], "lf-line-end");
    EXPECT_EQ(findings[0]["fix"]["edits"].size(), 1u) << "an edit for every line";
    FixRun r = Fix({"start.app"});
    EXPECT_EQ(ReadFile(dir.File("start.app")), mended);
    EXPECT_EQ(r.exit, front::check::kCheckWarnings) << r.err;   // the queue is full: 20001 lines
}

}  // namespace
