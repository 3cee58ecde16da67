// The one reader of outside files: what it refuses and why, without waiting, and how far it reads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/outside_file.h"
#include "support/support.h"

using testing_support::TempDir;

namespace {

using pc::Refusal;

TEST(OutsideFile, RefusesWhatIsNoSmallRegularFileWithoutWaiting) {
    TempDir dir;
    dir.Write("small", "12345678");
    dir.Write("large", "123456789");
    ::mkdir("folder", 0755);
    ::mkfifo("fifo", 0644);   // no writer: a blocking open would wait for ever
    ::symlink("loop", "loop");
    ::symlink("small", "link");
    struct Case { const char* path; Refusal refusal; int error; std::string text; };
    const Case cases[] = {
        {"small", Refusal::None, 0, "12345678"},          // exactly the limit
        {"link", Refusal::None, 0, "12345678"},
        {"large", Refusal::TooLarge, 0, ""},              // one past it, known before reading
        {"/proc/self/status", Refusal::TooLarge, 0, ""},  // sized 0, found larger only by reading
        {"/proc/self/mem", Refusal::ReadFails, EIO, ""},
        {"folder", Refusal::Folder, 0, ""},
        {"fifo", Refusal::NotRegular, 0, ""},
        {"/dev/zero", Refusal::NotRegular, 0, ""},        // endless
        {"loop", Refusal::Unopenable, ELOOP, ""},
        {"missing", Refusal::Missing, ENOENT, ""},
        {"small/under", Refusal::Missing, ENOTDIR, ""},
        {"", Refusal::Missing, ENOENT, ""},
    };
    for (const Case& c : cases) {
        pc::OutsideText got = pc::ReadOutsideFile(c.path, 8);
        EXPECT_EQ(got.refusal, c.refusal) << c.path;
        EXPECT_EQ(got.error, c.error) << c.path;
        EXPECT_EQ(got.text, c.text) << c.path;
    }
    EXPECT_EQ(pc::ReadOutsideFile("fifo", 8).kind, unsigned{S_IFIFO});
    EXPECT_EQ(pc::ReadOutsideFile("/dev/zero", 8).kind, unsigned{S_IFCHR});
}

// One file has one identity under every name, known before a byte is read; a first part can
// be read from a file of any size, and what a failing read gave is kept.
TEST(OutsideFile, IdentityAndPartReads) {
    TempDir dir;
    dir.Write("a", std::string(200000, 'x'));
    ::link("a", "b");
    ::symlink("a", "c");
    pc::OutsideFile a("a", pc::kNoSizeLimit), b("b", 1), c("c", pc::kNoSizeLimit), d("missing", 1);
    EXPECT_FALSE(a.identity().empty());
    EXPECT_EQ(a.identity(), b.identity());   // b is refused as too large, yet known
    EXPECT_EQ(a.identity(), c.identity());
    EXPECT_TRUE(d.identity().empty());
    std::string text;
    EXPECT_FALSE(a.ReadAtMost(text, 100000));
    EXPECT_EQ(a.refusal(), Refusal::TooLarge);
    EXPECT_GT(text.size(), 100000u);
    EXPECT_LT(text.size(), 200000u);         // it stopped soon after the limit
    int fd = c.Release();
    EXPECT_GE(fd, 0);
    ::close(fd);
}

}  // namespace
