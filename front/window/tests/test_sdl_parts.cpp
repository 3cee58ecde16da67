// The window's parts that need no display: input timing, recording lines, the beep, the start clock, the fit,
// the settings file, the user's folders and where a save goes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "front/core/events.h"
#include "front/window/clock.h"
#include "front/window/fit.h"
#include "front/window/save_place.h"
#include "front/window/settings.h"
#include "front/window/sound.h"
#include "front/window/user_folders.h"
#include "support/support.h"

namespace {

using front::Event;

// A replay applies an event at the first service call that reaches its time, so an input
// that arrives at a call must get a time that this call (or, failing that, the next
// possible one) is the first to reach.
TEST(InputTime, IsTheFirstTimeAReplayMeetsAtThisCallOrLater) {
    struct Case { int64_t timeUs, previousUs, ms; };
    const Case cases[] = {
        {0, -1, 0},          // the very first call reaches time 0
        {5000, 4000, 5},     // the first call at 5 ms: this very call
        {5000, 5000, 6},     // a later call at 5 ms: a replay applied 5 ms earlier, so 6 ms
        {5300, 5000, 6},     // between whole milliseconds: the next one
        {5300, 5300, 6},
        {4999, 4000, 5},
        {5001, 5000, 6},
    };
    for (const Case& c : cases) {
        int64_t ms = front::InputTimeMs(c.timeUs, c.previousUs);
        EXPECT_EQ(ms, c.ms) << "at " << c.timeUs << " after " << c.previousUs;
        // The claim itself: this call is the first at or after the time, or it lies ahead.
        if (ms * 1000 <= c.timeUs) {
            EXPECT_GT(ms * 1000, c.previousUs);
        }
    }
}

TEST(RecordedLines, ReadBackAsTheSameEvents) {
    std::string text = "clock " + front::FormatClock(13 * 3600 + 5 * 60 + 7.25) + "\n";
    auto at = [](int64_t ms, Event::Kind kind) {
        Event e;
        e.timeMs = ms;
        e.kind = kind;
        return e;
    };
    auto key = [&](int64_t ms, char c, int length = 1, char second = 0) {
        Event e = at(ms, Event::Kind::Key);
        e.key = c;
        e.keyLength = length;
        e.keySecond = second;
        return e;
    };
    std::vector<Event> written;
    written.push_back(at(12, Event::Kind::Mouse));
    written.back().x = -175;
    written.back().y = 33000 - 65536;
    written.back().buttons = 5;
    // Every key has a line: those a comment, a blank or a control code would hide too.
    for (char c : {'~', '!', '#', ' ', '\r', '\x1b', '\x7f'}) written.push_back(key(12, c));
    written.push_back(key(40, 0, 2, 72));
    written.push_back(at(40, Event::Kind::Command));
    written.back().command = "SAY a, b # c  ";
    written.push_back(at(41, Event::Kind::Quit));
    for (const Event& e : written) text += front::FormatEvent(e) + "\n";
    front::EventScript script;
    std::string error;
    ASSERT_TRUE(front::ParseEvents(text, "recording", script, error)) << error << "\n" << text;
    ASSERT_TRUE(script.clockSeconds);
    EXPECT_EQ(*script.clockSeconds, 13 * 3600 + 5 * 60 + 7.25);
    ASSERT_EQ(script.events.size(), written.size());
    for (size_t i = 0; i < written.size(); i++) {
        EXPECT_EQ(front::FormatEvent(script.events[i]), front::FormatEvent(written[i]));
        EXPECT_EQ(script.events[i].kind, written[i].kind);
        EXPECT_EQ(script.events[i].key, written[i].key);
        EXPECT_EQ(script.events[i].keySecond, written[i].keySecond);
        EXPECT_EQ(script.events[i].command, written[i].command);
    }
}

// The window's start time must survive its trip through the recording's clock line exactly.
TEST(StartClock, ReadsBackUnchangedFromItsClockLine) {
    double now = front::WallSecondsOfDay();
    auto back = front::ParseClock(front::FormatClock(now));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, now);
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 86400.0);
}

TEST(Beep, IsAQuarterSecondOfAn800HzSquareWave) {
    static int16_t wave[front::kBeepSamples];
    front::MakeBeep(wave);
    int changes = 0, highs = 0;
    for (int i = 0; i < front::kBeepSamples; i++) {
        ASSERT_TRUE(wave[i] == front::kBeepLevel || wave[i] == -front::kBeepLevel) << i;
        if (wave[i] > 0) highs++;
        if (i > 0 && wave[i] != wave[i - 1]) changes++;
    }
    EXPECT_EQ(front::kBeepSamples, front::kSoundRate / 4);
    // 200 periods in a quarter second: two level changes each, less the one after the end.
    EXPECT_NEAR(changes, 399, 1);
    EXPECT_NEAR(highs, front::kBeepSamples / 2, front::kSoundRate / front::kBeepHz);
}

// Where the picture goes: whole-number scales centred, or the sharp 4:3 fill from the
// largest whole enlargement that does not exceed it.
TEST(Fit, PlacesThePictureInTheOutput) {
    struct Case { int outW, outH; front::Fit fit; front::Placement want; };
    using front::Fit;
    const Case cases[] = {
        {1920, 1080, Fit::Integer, {320, 60, 1280, 960, 2}},
        {1920, 1080, Fit::Sharp, {240, 0, 1440, 1080, 2}},
        {1280, 960, Fit::Sharp, {0, 0, 1280, 960, 2}},      // a whole number already: no smoothing
        {1000, 700, Fit::Sharp, {33, 0, 933, 700, 1}},
        {800, 1200, Fit::Sharp, {0, 300, 800, 600, 1}},     // taller than 4:3: the width decides
        {3840, 2160, Fit::Sharp, {480, 0, 2880, 2160, 4}},
        {640, 480, Fit::Sharp, {0, 0, 640, 480, 1}},
        {600, 400, Fit::Sharp, {-20, -40, 640, 480, 1}},    // smaller than the screen: no fill below 1
    };
    for (const Case& c : cases) {
        front::Placement p = front::PlacePicture(c.outW, c.outH, c.fit);
        EXPECT_EQ(p.x, c.want.x) << c.outW << " x " << c.outH;
        EXPECT_EQ(p.y, c.want.y) << c.outW << " x " << c.outH;
        EXPECT_EQ(p.width, c.want.width) << c.outW << " x " << c.outH;
        EXPECT_EQ(p.height, c.want.height) << c.outW << " x " << c.outH;
        EXPECT_EQ(p.prescale, c.want.prescale) << c.outW << " x " << c.outH;
    }
    EXPECT_EQ(front::LargestScaleWithin(1920, 1080), 2);
    EXPECT_EQ(front::LargestScaleWithin(100, 100), 1);
}

// What a hand-edited or damaged settings file gives: each good value, nothing for a bad one.
TEST(WindowSettings, ReadsGoodValuesAndPassesOverTheRest) {
    using front::Fit;
    struct Case { const char* text; int scale; std::optional<Fit> fit; std::optional<bool> fullscreen; };
    const Case cases[] = {
        {"scale = 3\nfit = sharp\nfullscreen = yes\n", 3, Fit::Sharp, true},
        {"[window]\r\n  scale=2  \r\n# fit = sharp\n; fullscreen = yes\nfullscreen=false", 2, {}, false},
        {"scale = 0\nscale = 17\nscale = -1\nscale = 2x\nfit = round\nfullscreen = maybe\n", 0, {}, {}},
        {"scale = 4\nscale = auto\n", 0, {}, {}},   // the last line wins
        {"colour = blue\n= 3\nscale\n", 0, {}, {}},
        {"", 0, {}, {}},
    };
    for (const Case& c : cases) {
        front::WindowSettings s = front::ParseWindowSettings(c.text);
        EXPECT_EQ(s.scale, c.scale) << c.text;
        EXPECT_EQ(s.fit, c.fit) << c.text;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
    }
    front::WindowSettings written{5, Fit::Integer, false};
    front::WindowSettings back = front::ParseWindowSettings(front::FormatWindowSettings(written));
    EXPECT_EQ(back.scale, 5);
    EXPECT_EQ(back.fit, Fit::Integer);
    EXPECT_EQ(back.fullscreen, false);
}

// Written back, the file keeps the user's comments, sections and unknown keys; only the
// values' own lines change, in their places.
TEST(WindowSettings, WritingBackKeepsEverythingElseInTheFile) {
    using front::Fit;
    struct Case { const char* old; const char* want; };
    const Case cases[] = {
        {"", "# The tivora window as it was last left; the command line's options win over these.\nscale = 2\nfit = sharp\n"
             "fullscreen = no\n"},
        {"# mine\n[window]\ncolour = blue\nscale = 5\n; old\n", "# mine\n[window]\ncolour = blue\nscale = 2\n; old\nfit = sharp\n"
                                                             "fullscreen = no\n"},
        {"fullscreen=yes\r\nfit = integer\r\nscale = 3\r\nscale = 4\r\n", "fullscreen = no\r\nfit = sharp\r\nscale = 2\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(front::UpdateWindowSettings(c.old, front::WindowSettings{2, Fit::Sharp, false}), c.want) << c.old;
}

TEST(UserFolders, ThePicturesFolderIsReadFromUserDirs) {
    struct Case { const char* text; const char* want; };
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
        {"  XDG_PICTURES_DIR=\"/srv/pictures/\"  \n", "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},              // the home folder itself
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},             // relative: not a place
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},           // unquoted: not the file's form
        {"# XDG_PICTURES_DIR=\"$HOME/Old\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},
    };
    for (const Case& c : cases) EXPECT_EQ(front::PicturesFolderIn(c.text, "/home/u"), c.want) << c.text;
}

// A save goes to the first folder that takes it, at its first free number, and says why the
// folders before it were passed over; when none takes it, why each failed.
TEST(SavePlace, TakesTheFirstFolderThatCanBeWrittenAtItsFirstFreeNumber) {
    testing_support::TempDir dir;
    ::mkdir(dir.File("full").c_str(), 0755);
    ::mkdir(dir.File("open").c_str(), 0755);
    dir.Write("open/tivora-000.png", "");
    dir.Write("open/tivora-001.png", "");
    std::vector<std::string> tried;
    auto write = [&](const std::string& path, std::string& reason) {
        tried.push_back(path);
        if (path.find("/full/") != std::string::npos) {
            reason = "No space left on device";
            return false;
        }
        return true;
    };
    front::SaveOutcome o = front::SaveNumbered({dir.File("full"), dir.File("open")}, "png", write);
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(o.path, dir.File("open/tivora-002.png"));
    EXPECT_EQ(o.passedOver, dir.File("full") + ": No space left on device");
    EXPECT_EQ(tried, (std::vector<std::string>{dir.File("full/tivora-000.png"), dir.File("open/tivora-002.png")}));

    o = front::SaveNumbered({dir.File("full"), dir.File("missing")}, "gif",
                            [](const std::string&, std::string& reason) {
                                reason = "Permission denied";
                                return false;
                            });
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.passedOver, dir.File("full") + ": Permission denied; " + dir.File("missing") + ": Permission denied");
}

}  // namespace
