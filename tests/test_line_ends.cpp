// Scripts saved with line feeds alone: the headless runner names each such file once, with its fix, and says when there is no start script.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

namespace {

using testing_support::RunExe;
using testing_support::TempDir;

std::string Warning(const std::string& file) {
    return "tivora: " + file + " has line feeds without carriage returns: the shell ends a line only at a carriage "
                               "return, so it runs these lines together as one command; mend it with: tivora --fix " +
           file + "\n";
}

TEST(LineEnds, TheHeadlessRunnerNamesEachFileOnceWithItsFix) {
    TempDir dir;
    // CR LF ends; a file read three times whose lines end in line feeds; a last line feed alone is harmless.
    dir.Write("start.app", "CREATEWINDOW A\r\nREAD lf.app\r\nREAD lf.app\r\nREAD lf.app\r\nREAD end.app\r\n");
    dir.Write("lf.app", "SAYIN 2 x\nSAYIN 2 y\n");
    dir.Write("end.app", "BEEP\n");
    testing_support::ExeResult r = RunExe({"--headless", "--until", "3000"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, Warning("lf.app"));
    // The start script itself, named as given; the shell's own reading of it is unchanged.
    dir.Write("s.app", "CREATEWINDOW A\nSAYIN 2 x\n");
    r = RunExe({"--headless", "--until", "3000", "--dump", "d.json", "s.app"}, dir.path());
    EXPECT_EQ(r.err, Warning("s.app"));
    EXPECT_EQ(testing_support::ReadDump(dir, "d.json")["windows"][1]["title"], "ASAYIN 2 x");
}

TEST(LineEnds, AHeadlessRunWithNoStartScriptSaysSo) {
    TempDir dir;
    testing_support::ExeResult r = RunExe({"--headless", "--until", "100"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.rfind("tivora: there is no start.app in " + dir.path() + "; the examples are in ", 0), 0u) << r.err;
    // One that is there but no regular file is never read, and said to be no regular file.
    ASSERT_EQ(::mkfifo((dir.path() + "/start.app").c_str(), 0600), 0);
    r = RunExe({"--headless", "--until", "100"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.rfind("tivora: start.app in " + dir.path() + " is no regular file, so it is not read; the examples are in ", 0), 0u) << r.err;
    ASSERT_EQ(::unlink((dir.path() + "/start.app").c_str()), 0);
    dir.Write("start.app", "");
    EXPECT_EQ(RunExe({"--headless", "--until", "100"}, dir.path()).err, "");
}

}  // namespace
