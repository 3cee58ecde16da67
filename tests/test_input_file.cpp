// The one input channel: which files open, and how a file splits into items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/state.h"
#include "pc/disk.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"

using testing_support::ResetForUnitTest;
using testing_support::TempDir;

namespace {

std::vector<std::string> Items(const std::string& content) {
    TempDir dir;
    dir.Write("s.app", content);
    OpenInputFile("s.app");
    std::vector<std::string> items;
    while (!AtEndOfInput()) items.push_back(ReadInputItem());
    CloseInputFile();
    return items;
}

using List = std::vector<std::string>;

TEST(InputFile, ItemsFollowTheReaderRules) {
    struct Case { std::string content; List items; };
    const Case cases[] = {
        {"BEEP\r\nSAY Hi\r\n", {"BEEP", "SAY Hi"}},
        {"   READ x.app   \r\n", {"READ x.app"}},
        {"SAY Hello, world\r\n", {"SAY Hello", "world"}},
        {"\"SAY a, b\"\r\nBEEP\r\n", {"SAY a, b", "BEEP"}},
        {"\"SAY a\"  ,BEEP", {"SAY a", "BEEP"}},          // blanks then a comma after the quote
        {"\"SAY a\"BEEP\r\n", {"SAY a", "BEEP"}},           // any other character starts the next item
        {"\"SAY hi\"\rBEEP", {"SAY hi", "BEEP"}},           // a bare CR after the quote, then the next item whole
        {"\"two\r\nlines\"\r\n", {"two\r\nlines"}},          // quotes keep line ends and commas
        {"\"unterminated, to the end", {"unterminated, to the end"}},
        {"BEEP\nSAY x\nHIDEBAR\n", {"BEEPSAY xHIDEBAR"}},    // lone line feeds run lines together
        {"\r\n\r\nBEEP", {"", "", "BEEP"}},                  // empty lines are empty items
        {"a,,b\r", {"a", "", "b"}},
        {"BEEP\rSAY x", {"BEEP", "SAY x"}},                  // a carriage return alone ends a line
        {"", {}},
        {"   ", {""}},
        {"\tBEEP \t\r\n", {"\tBEEP \t"}},                    // only blanks are trimmed, tabs stay
    };
    for (const Case& c : cases) {
        ResetForUnitTest();
        EXPECT_EQ(Items(c.content), c.items) << "content: " << c.content;
        EXPECT_EQ(desk.errorCount, 0);
    }
    ResetForUnitTest();
    EXPECT_EQ(Items(std::string("BE\0EP\r\n", 7)), List{"BEEP"});   // NULs are dropped
}

TEST(InputFile, LongItemsAreReadPastButKeptToTwoHundredFiftyFiveCharacters) {
    ResetForUnitTest();
    std::string longLine = "SAY " + std::string(100000, 'x');
    List items = Items(longLine + "\r\nBEEP\r\n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].size(), 255u);
    EXPECT_EQ(items[1], "BEEP");
}

TEST(InputFile, OnlyReadableRegularFilesOpen) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("good.app", "BEEP\r\n");
    ::mkdir("folder.app", 0755);
    ::mkfifo("pipe.app", 0644);
    dir.Write("secret.app", "BEEP\r\n");
    ::chmod("secret.app", 0);
    const bool root = ::geteuid() == 0;
    struct Case { std::string name; bool opens; };
    const Case cases[] = {
        {"good.app", true},
        {"missing.app", false},
        {"folder.app", false},
        {"pipe.app", false},           // must not block waiting for a writer
        {std::string("good.app\0x", 10), false},
        {" good.app", false},          // the name is used unchanged
        {"", false},
        {"secret.app", root},          // root reads anything
    };
    for (const Case& c : cases) {
        float before = desk.errorCount;
        OpenInputFile(c.name);
        EXPECT_EQ(pc::M().input != nullptr, c.opens) << c.name;
        EXPECT_EQ(desk.errorCount, before + (c.opens ? 0 : 1)) << c.name;
        CloseInputFile();
    }
}

// The disk a front end lends the machine: a folder for relative names, and one name mapped
// to another file, exactly that name and no other spelling of it.
TEST(InputFile, NamesAreFoundInTheDisksFolderOrAtTheMappedFile) {
    struct Case { const char* name; const char* path; };
    const Case cases[] = {
        {"start.app", "/m/demo.app"}, {"x.app", "/f/x.app"},         {"/abs/y.app", "/abs/y.app"},
        {"./start.app", "/f/./start.app"}, {"START.APP", "/f/START.APP"}, {"sub/z.app", "/f/sub/z.app"},
    };
    pc::SetDiskFolder("/f");
    pc::MapDiskName("start.app", "/m/demo.app");
    for (const Case& c : cases) EXPECT_EQ(pc::DiskPath(c.name), c.path) << c.name;
    pc::MapDiskName("start.app", "");
    EXPECT_EQ(pc::DiskPath("start.app"), "/f/start.app");
    pc::ResetDisk();
    EXPECT_EQ(pc::DiskPath("x.app"), "x.app");

    // Through the input channel: the mapped file is what opens.
    ResetForUnitTest();
    TempDir dir;
    dir.Write("demo.app", "BEEP\r\n");
    pc::MapDiskName("start.app", dir.File("demo.app"));
    OpenInputFile("start.app");
    EXPECT_EQ(ReadInputItem(), "BEEP");
    CloseInputFile();
    pc::ResetDisk();
    EXPECT_EQ(desk.errorCount, 0);
}

TEST(InputFile, ChannelStateFailures) {
    ResetForUnitTest();
    TempDir dir;
    dir.Write("a.app", "BEEP\r\n");
    CloseInputFile();                  // closing a closed channel is no error
    EXPECT_EQ(desk.errorCount, 0);
    EXPECT_TRUE(AtEndOfInput());       // closed: an error
    EXPECT_EQ(ReadInputItem(), "");    // closed: an error
    EXPECT_EQ(desk.errorCount, 2);
    OpenInputFile("a.app");
    OpenInputFile("a.app");            // still open: fails, channel keeps its state
    EXPECT_EQ(desk.errorCount, 3);
    EXPECT_EQ(ReadInputItem(), "BEEP");
    CloseInputFile();
}

}  // namespace
