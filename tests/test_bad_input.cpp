// Bad input from script files: odd bytes, huge and empty files, unreadable names, long and unprintable texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/state.h"
#include "pc/machine.h"
#include "base/state.h"
#include "support/stress_run.h"
#include "support/support.h"
#include "windows/windows.h"

using namespace stress;
using testing_support::HeadlessRun;
using testing_support::RunInProcess;
using testing_support::TempDir;

namespace {

using Lines = std::vector<std::string>;

// The one message box's lines; fails when there is not exactly one box.
Lines BoxLines() {
    double slot = FindWindowByTitle("Message Box");
    EXPECT_EQ(WindowsTitled("Message Box"), 1);
    return slot > 0 ? LinesOf(static_cast<int>(slot)) : Lines{};
}

TEST(BadScripts, AnEmptyFileQueuesAndReportsNothing) {
    RunInProcess(HeadlessRun{{{"start.app", ""}}, "", 2000});
    EXPECT_EQ(WindowsInUse(), 1);
    EXPECT_EQ(desk.errorCount, 0);
    EXPECT_EQ(desk.queueCount, 0);
    EXPECT_EQ(pc::M().beeps, 0);
}

// Ten megabytes on one line: the item is cut to the 255 characters a command holds,
// the rest of the line is read past, and the next line runs as usual. The box is
// 2028 pixels wide from x = -704: its title and its 251-character text cannot be drawn.
TEST(BadScripts, TenMegabytesOnOneLineAreCutToOneCommand) {
    std::string huge = "SAY " + std::string(10 * 1024 * 1024, 'x') + "\r\nBEEP\r\n";
    RunInProcess(HeadlessRun{{{"start.app", huge}}, "", 3000});
    EXPECT_EQ(pc::M().beeps, 1);
    EXPECT_EQ(BoxLines(), Lines{std::string(251, 'x')});
    const WindowRecord* box = WindowSlot(FindWindowByTitle("Message Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->left, -704);
    EXPECT_EQ(box->width, 2028);
    // Each repaint: the title off the screen (one error) and the text too long for a
    // pixel text (two); the box was painted at least once.
    EXPECT_GE(desk.errorCount, 3);
    EXPECT_FALSE(pc::M().ended);
}

// NULs are dropped wherever they stand; bytes above 127 are text like any other.
TEST(BadScripts, NulsAreDroppedAndBytesAbove127Kept) {
    std::string script("SA\0Y h\xe9llo\x80\xff\r\nBE\0\0EP\r\n", 20);
    RunInProcess(HeadlessRun{{{"start.app", script}}, "", 2000});
    EXPECT_EQ(BoxLines(), Lines{"h\xe9llo\x80\xff"});
    EXPECT_EQ(pc::M().beeps, 1);
    EXPECT_EQ(desk.errorCount, 0) << "every byte has a glyph";
}

// An unterminated quote takes the rest of the file, line ends and commas included,
// as one item: a SAY with a text that holds CR and LF, and nothing after it runs.
TEST(BadScripts, AnUnterminatedQuoteRunsToTheEndOfTheFile) {
    RunInProcess(HeadlessRun{{{"start.app", "BEEP\r\n\"SAY open, BEEP\r\nBEEP\r\n"}}, "", 2000});
    EXPECT_EQ(pc::M().beeps, 1);
    EXPECT_EQ(BoxLines(), Lines{"open, BEEP\r\nBEEP\r\n"});
    EXPECT_EQ(desk.errorCount, 0);
}

// Lines ended by a line feed alone run together into one item, which is no command;
// empty items and lone commas queue empty commands, which are ignored.
TEST(BadScripts, LineFeedsAndEmptyItemsDoNothing) {
    RunInProcess(HeadlessRun{{{"start.app", "BEEP\nBEEP\nSAY x\n,,,\r\n\r\n  ,  \r\n"}}, "", 2000});
    EXPECT_EQ(pc::M().beeps, 0);
    EXPECT_EQ(WindowsInUse(), 1);
    EXPECT_EQ(desk.errorCount, 0);
    EXPECT_EQ(desk.queueCount, 0);
}

// The name is used exactly as written after "READ ": inner and leading blanks belong
// to it; a name that cannot be opened for any reason gets the same message.
TEST(BadReads, NamesAreUsedUnchanged) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::pair<std::string, std::string>> files;
        int beeps;
        Lines box;   // empty: no box
    };
    const std::vector<Case> cases = {
        {"blank inside", "READ my script.app\r\n", {{"my script.app", "BEEP\r\n"}}, 1, {}},
        {"leading blank", "READ  lead.app\r\n", {{" lead.app", "BEEP\r\nBEEP\r\n"}, {"lead.app", "BEEP\r\n"}}, 2, {}},
        {"leading blank, only the plain name there", "READ  lead.app\r\n", {{"lead.app", "BEEP\r\n"}}, 0,
         {"File not found:  lead.app"}},
        {"directory", "READ .\r\n", {}, 0, {"File not found: ."}},
        {"directory with a slash", "READ /\r\n", {}, 0, {"File not found: /"}},
        {"not a regular file", "READ /dev/null\r\n", {}, 0, {"File not found: /dev/null"}},
        {"missing", "READ gone.app\r\n", {}, 0, {"File not found: gone.app"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRun run{{{"start.app", c.script}}, "", 2000};
        for (const auto& [name, text] : c.files) run.files[name] = text;
        RunInProcess(run);
        EXPECT_EQ(pc::M().beeps, c.beeps);
        if (c.box.empty()) {
            EXPECT_EQ(WindowsTitled("Message Box"), 0);
            EXPECT_EQ(desk.errorCount, 0);
        } else {
            EXPECT_EQ(BoxLines(), c.box);
            EXPECT_EQ(desk.errorCount, 1) << "the failed open";
        }
    }
}

// For other users the file cannot be opened and gets the usual message; root may read
// any file, so there it is read like any other.
TEST(BadReads, AFileWithoutReadPermission) {
    TempDir dir;
    dir.Write("start.app", "READ locked.app\r\n");
    dir.Write("locked.app", "BEEP\r\n");
    ASSERT_EQ(::chmod(dir.File("locked.app").c_str(), 0), 0);
    RunWatched("", 2000);
    if (::geteuid() == 0) {
        EXPECT_EQ(pc::M().beeps, 1);
        EXPECT_EQ(desk.errorCount, 0);
        return;
    }
    EXPECT_EQ(pc::M().beeps, 0);
    EXPECT_EQ(BoxLines(), Lines{"File not found: locked.app"});
    EXPECT_EQ(desk.errorCount, 1);
}

// A command holds 255 characters, so a title gets at most 242 and a SAY text 251; the
// longest of them fit their 255-character fields whole. Texts over 61 characters cannot
// be laid on the screen and fail on every repaint.
TEST(LongTexts, TitlesAndTextsOf255CharactersAndMore) {
    const std::string t300(300, 'T'), s251(251, 's'), s252(252, 'S'), l300(300, 'l');
    std::string script = Script({"CREATEWINDOW " + t300, "SAY " + s251, "SAY " + s252, "SAYIN 1 " + l300});
    RunInProcess(HeadlessRun{{{"start.app", script}}, "", 3000});
    EXPECT_EQ(WindowSlot(2)->title.Get(), std::string(242, 'T'));
    EXPECT_EQ(FindWindowByTitle(std::string(242, 'T')), 2);
    EXPECT_EQ(LinesOf(3), Lines{s251});
    EXPECT_EQ(LinesOf(4), Lines{std::string(251, 'S')});
    EXPECT_EQ(LinesOf(1).back(), std::string(247, 'l'));
    // Both boxes are as wide as their 251 characters make them.
    for (int s : {3, 4}) {
        EXPECT_EQ(WindowSlot(s)->left, -704);
        EXPECT_EQ(WindowSlot(s)->width, 2028);
    }
    EXPECT_GT(desk.errorCount, 0);
    EXPECT_FALSE(pc::M().ended);
}

// Control characters are text too: stored as they are and drawn with their glyphs,
// one cell each, so nothing fails. A tab does not end a command, so "BEEP" and a tab
// is no command.
TEST(LongTexts, CharactersBelow32InTitlesAndLines) {
    const std::string line = "tab\there\x01\x07\x1b\x1f";
    std::string script = Script({"SAYIN 1 " + line, "CREATEWINDOW \x07" "bell\x1b", "BEEP\t"});
    RunInProcess(HeadlessRun{{{"start.app", script}}, "", 2000});
    EXPECT_EQ(LinesOf(1).back(), line);
    EXPECT_EQ(WindowSlot(2)->title.Get(), "\x07" "bell\x1b");
    EXPECT_EQ(desk.activeWindow, 2);
    EXPECT_EQ(pc::M().beeps, 0);
    EXPECT_EQ(desk.errorCount, 0);
}

}  // namespace
