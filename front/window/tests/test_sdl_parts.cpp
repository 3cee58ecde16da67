// The window's parts that need no display: input timing, recording lines, the beep, the start clock, the fit.
#include <gtest/gtest.h>

#include "front/common/events.h"
#include "front/window/clock.h"
#include "front/window/fit.h"
#include "front/window/sound.h"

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

}  // namespace
