// The run's history: each event's moment given back as the run showed it, resumed from there to the run's own end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/shell_events.h"
#include "front/core/history.h"
#include "front/core/given_input.h"
#include "front/core/run.h"
#include "front/core/shell_event_json.h"
#include "front/core/state_keeper.h"
#include "pc/machine.h"
#include "support/support.h"

using namespace testing_support;

namespace {

// Opens and closes windows and the menu, slides the taskbar and writes lines, in a run of
// several seconds with mouse input along it, so that its events fall in several checkpoints'
// stretches and some inside animations.
const char* const kScript =
    "CREATEWINDOW Notes\r\nSAYIN 2 Hello\r\nSHOWBAR\r\nSAYIN 2 again\r\nMIN 1\r\nHIDEBAR\r\nCREATEWINDOW More\r\n";
constexpr int64_t kEndUs = 6000000;

struct Timed {
    int64_t us;
    int x, y, buttons;
};
// A right click on the desktop (the menu opens), a left click beside it (it closes), moves.
const std::vector<Timed> kMouse = {
    {2500000, 400, 300, 0}, {2600000, 400, 300, 2}, {2630000, 400, 300, 0},
    {3200000, 620, 460, 0}, {3300000, 620, 460, 1}, {3330000, 620, 460, 0}, {4100000, 200, 300, 0},
};

// What the run shows at a turn: its picture and its tree.
struct Seen {
    std::string pixels, tree;
};

struct Recorder {
    size_t nextMouse = 0;
    uint64_t seenEvents = 0;
    std::map<uint64_t, Seen> atEvent;   // by event number, at its moment
    bool stopAtFirstTurn = false;
    Seen first;
};
Recorder rec;

Seen Look() {
    const pc::Machine& m = pc::M();
    return {std::string(reinterpret_cast<const char*>(&m.pixels[0][0]), sizeof m.pixels), front::ShellTreeJson()};
}

void Sink(const ShellEvent& e) { front::NoteHistoryEvent(e); }

void Turn() {
    front::NoteHistoryTurn();
    if (rec.stopAtFirstTurn) {
        rec.first = Look();
        throw pc::MachineStopped{};
    }
    for (uint64_t n = rec.seenEvents; n < front::HistoryEventEnd(); n++) rec.atEvent[n] = Look();
    rec.seenEvents = front::HistoryEventEnd();
    while (rec.nextMouse < kMouse.size() && pc::M().timeUs >= kMouse[rec.nextMouse].us) {
        const Timed& t = kMouse[rec.nextMouse++];
        front::GiveMouse(t.x, t.y, t.buttons);
    }
    if (pc::M().timeUs >= kEndUs) throw pc::MachineStopped{};
}

class History : public ::testing::Test {
protected:
    void SetUp() override {
        rec = Recorder{};
        dir.Write("start.app", kScript);
        front::KeepHistory();
        SetShellEventSink(Sink);
        front::StartShell(front::kDefaultClockSeconds);
        front::RunShell(Turn);
    }
    void TearDown() override {
        SetShellEventSink(nullptr);
        front::StopKeepingStates();
    }
    // Resumes a state and looks at its first turn.
    static Seen Resumed(std::unique_ptr<front::SavedState> state) {
        front::ResumeState(std::move(state));
        rec.stopAtFirstTurn = true;
        front::RunShell(Turn);
        rec.stopAtFirstTurn = false;
        return rec.first;
    }
    TempDir dir;
};

TEST_F(History, EveryEventsMomentShowsWhatTheRunShowedThenAndBackToNowTheEnd) {
    const Seen end = Look();
    ASSERT_GT(front::HistoryEventEnd(), 20u);
    ASSERT_GT(front::HistoryCheckpoints(), 4u);
    std::string lines = front::HistoryEventLines(0);
    EXPECT_NE(lines.find(R"("event":"menu-opened")"), std::string::npos);
    EXPECT_NE(lines.find(R"("event":"window-opened","slot":3,"title":"More")"), std::string::npos);
    // Every moment, in an order that goes back and forth across checkpoints.
    std::vector<uint64_t> order;
    for (uint64_t n = 0; n < front::HistoryEventEnd(); n += 2) order.push_back(n);
    for (uint64_t n = front::HistoryEventEnd(); n-- > 0;)
        if (n % 2) order.push_back(n);
    for (uint64_t n : order) {
        std::string why;
        auto state = front::HistoryStateAtEvent(n, why);
        ASSERT_TRUE(state) << n << ": " << why;
        const Seen seen = Resumed(std::move(state));
        EXPECT_EQ(seen.tree, rec.atEvent[n].tree) << "event " << n;
        EXPECT_TRUE(seen.pixels == rec.atEvent[n].pixels) << "event " << n;
        ASSERT_TRUE(front::AwayFromNow());
    }
    // The history is as it was, and the present comes back whole.
    EXPECT_EQ(front::HistoryEventLines(0), lines);
    const Seen now = Resumed(front::BackToNow());
    EXPECT_FALSE(front::AwayFromNow());
    EXPECT_EQ(now.tree, end.tree);
    EXPECT_TRUE(now.pixels == end.pixels);
}

TEST_F(History, ResumedFromAMomentTheRunMakesItsEndAndItsEventsAgain) {
    const Seen end = Look();
    const std::string lines = front::HistoryEventLines(0);
    // The event where the menu opened: inside the run's mouse input.
    const size_t at = lines.find(R"("event":"menu-opened")");
    ASSERT_NE(at, std::string::npos);
    const uint64_t n = static_cast<uint64_t>(std::count(lines.begin(), lines.begin() + static_cast<long>(at), '\n'));
    std::string why;
    auto state = front::HistoryStateAtEvent(n, why);
    ASSERT_TRUE(state) << why;
    front::ResumeState(std::move(state));
    front::ResumeFromHere();
    EXPECT_FALSE(front::AwayFromNow());
    // The same inputs from there on: those due before the moment came at earlier turns (the
    // menu opens a turn after the right button's release), so the state holds them.
    const int64_t momentUs = front::HistoryEventMomentUs(n);
    rec = Recorder{};
    while (rec.nextMouse < kMouse.size() && kMouse[rec.nextMouse].us < momentUs) rec.nextMouse++;
    ASSERT_EQ(rec.nextMouse, 3u);
    rec.seenEvents = front::HistoryEventEnd();
    front::RunShell(Turn);
    const Seen again = Look();
    EXPECT_EQ(again.tree, end.tree);
    EXPECT_TRUE(again.pixels == end.pixels);
    EXPECT_EQ(front::HistoryEventLines(0), lines);
}

}  // namespace
