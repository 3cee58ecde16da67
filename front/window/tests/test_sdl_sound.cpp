// The beep through SDL's disk audio: it sounds at once, and the device is let go once it has played.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>

#include "front/window/sound.h"
#include "front/window/tests/x_session.h"

namespace {

using namespace xsession;

int Threads(pid_t pid) {
    int n = 0;
    if (DIR* d = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') n++;
        ::closedir(d);
    }
    return n;
}

// The samples the disk driver has written so far, as the device was asked for them.
std::vector<int16_t> Samples(const std::string& path) {
    std::string bytes = ReadText(path);
    std::vector<int16_t> out(bytes.size() / sizeof(int16_t));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(int16_t));
    return out;
}

// Where the beep begins in what was written, and how many of its high samples there are.
struct Heard {
    size_t first = SIZE_MAX;
    int highs = 0;
};
Heard Listen(const std::vector<int16_t>& samples) {
    Heard h;
    for (size_t i = 0; i < samples.size(); i++) {
        if (samples[i] == 0) continue;
        if (h.first == SIZE_MAX) h.first = i;
        if (samples[i] == front::kBeepLevel) h.highs++;
    }
    return h;
}

// The device is open from the beep until a while after it has played, and only then: the
// process is back to its one thread, and the file has stopped growing. A later beep opens
// it again and sounds at once.
TEST(HostWindowSound, ABeepOpensTheDeviceAtOnceAndLetsItGoAfterItHasPlayed) {
    REQUIRE_X_TOOLS();
    WindowRun run;
    ASSERT_EQ(::mkfifo(run.dir.File("ctl").c_str(), 0600), 0);
    std::string audio = run.dir.File("audio.raw");
    ASSERT_TRUE(run.Start({"--scale", "1", "--commands", "ctl"}, "BEEP\n", true,
                          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio}));
    ASSERT_TRUE(run.WaitForDesktop());
    static int16_t beep[front::kBeepSamples];
    front::MakeBeep(beep);
    const int beepHighs = Listen(std::vector<int16_t>(beep, beep + front::kBeepSamples)).highs;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        if (round == 1) {
            std::ofstream(run.dir.File("ctl")) << "BEEP\n";
        }
        ASSERT_TRUE(WaitUntil([&] { return Listen(Samples(audio)).highs >= beepHighs; }))
            << "the beep was written";
        // Let go: one thread again, and nothing more written.
        ASSERT_TRUE(WaitUntil([&] { return Threads(run.shell.pid) == 1; }));
        size_t written = Samples(audio).size();
        ::usleep(300000);
        EXPECT_EQ(Samples(audio).size(), written);
        Heard heard = Listen(Samples(audio));
        EXPECT_EQ(heard.highs, beepHighs) << "one beep, whole";
        EXPECT_LT(heard.first, static_cast<size_t>(front::kSoundRate / 20)) << "the device opened for the beep";
        EXPECT_GT(written, static_cast<size_t>(front::kBeepSamples)) << "silence after it, until the device went";
        if (round == 0) {
            ASSERT_EQ(::remove(audio.c_str()), 0);
        }
    }
    EXPECT_EQ(run.Close(), 0);
}

}  // namespace
