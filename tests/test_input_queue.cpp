// The front ends' input queue: order, presses read where they were made, the hold, merged moves, its bound.
#include <gtest/gtest.h>

#include <string>

#include "front/core/input_queue.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "support/support.h"

namespace {

struct Mouse {
    int x, y, buttons;
    bool operator==(const Mouse&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Mouse& m) {
    return out << "(" << m.x << ", " << m.y << ", " << m.buttons << ")";
}

Mouse Hardware() { return {pc::M().hwMouseX, pc::M().hwMouseY, pc::M().hwButtons}; }

// The shell reads the mouse through its driver, the front end taking its turn first, as
// at every service call: what that reading saw.
Mouse Reading() {
    MouseCall(3);
    return Hardware();
}

std::string TypedKeys() {
    std::string out;
    char key[2];
    while (int n = pc::PopKey(key)) out.append(key, static_cast<size_t>(n));
    return out;
}

class InputQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetForUnitTest();
        front::ResetInputQueue(100, 100, 0);
        pc::SetServiceHook([] { front::DeliverDueInput(); });
    }
    void TearDown() override { pc::SetServiceHook(nullptr); }
};

TEST_F(InputQueueTest, APressAndReleaseArrivingTogetherStandForTheHoldEach) {
    // Two whole clicks in one go, as a browser may hand them over in one task.
    for (int buttons : {2, 0, 2, 0}) ASSERT_TRUE(front::QueueMouseInput(100, 100, buttons));
    std::string seen;
    for (int i = 0; i < 13; i++) seen += std::to_string(Reading().buttons);
    // Each change stands for 3 readings of 1 ms: the shell's next reading cannot miss it.
    EXPECT_EQ(seen, "2220002220000");
    EXPECT_FALSE(front::InputPending());
}

// The fault this queue is for: a press with the first move of the drag right behind it
// must be read where it was made (on a title bar), not where the move went.
TEST_F(InputQueueTest, AButtonChangeIsReadAtItsOwnPositionBeforeAnyLaterMove) {
    front::QueueMouseInput(100, 100, 1);
    front::QueueMouseInput(110, 130, 1);
    front::QueueMouseInput(120, 160, 1);
    // However much machine time passes without a reading, the press stays where it was.
    for (int i = 0; i < 10; i++) BusyWait(1000);
    EXPECT_EQ(Hardware(), (Mouse{100, 100, 1}));
    EXPECT_EQ(Reading(), (Mouse{100, 100, 1}));
    EXPECT_EQ(Reading(), (Mouse{120, 160, 1})) << "the moves after it, merged";
    // The same for a release, where the host moved and let go in one event, and for the
    // next press, which also waits out the hold of the release before it.
    front::QueueMouseInput(130, 170, 0);
    front::QueueMouseInput(300, 300, 0);
    front::QueueMouseInput(130, 170, 1);
    front::QueueMouseInput(131, 171, 1);
    const Mouse expected[] = {{130, 170, 0}, {300, 300, 0}, {300, 300, 0}, {130, 170, 1}, {131, 171, 1}};
    for (const Mouse& want : expected) EXPECT_EQ(Reading(), want);
}

TEST_F(InputQueueTest, MovesMergeButNeverAcrossAButtonChange) {
    front::QueueMouseInput(10, 10, 0);
    front::QueueMouseInput(30, 30, 0);     // replaces the move before
    front::QueueMouseInput(30, 30, 1);     // the press where the pointer last was
    front::QueueMouseInput(40, 40, 1);
    front::QueueMouseInput(50, 50, 1);     // the drag's last position replaces the one before
    front::QueueMouseInput(50, 50, 0);
    front::QueueMouseInput(999, -5, 0);    // beyond the screen, as the hardware can report it
    front::QueueMouseInput(40000, -40000, 0);
    EXPECT_EQ(Reading(), (Mouse{30, 30, 1}));
    EXPECT_EQ(Reading(), (Mouse{50, 50, 1}));
    EXPECT_EQ(Reading(), (Mouse{50, 50, 1}));
    EXPECT_EQ(Reading(), (Mouse{50, 50, 0}));
    EXPECT_EQ(Reading(), (Mouse{32767, -32768, 0})) << "what 16 bits hold";
}

TEST_F(InputQueueTest, KeysKeepTheirPlaceAmongClicksAndWaitForRoomInTheBuffer) {
    front::QueueKeyInput("a", 1);
    front::QueueMouseInput(100, 100, 1);
    front::QueueMouseInput(100, 100, 0);
    front::QueueKeyInput("b", 1);
    const char arrow[2] = {0, 72};
    front::QueueKeyInput(arrow, 2);
    front::DeliverDueInput();
    EXPECT_EQ(TypedKeys(), "a");           // "b" waits behind the press and release
    Reading();
    Reading();
    Reading();
    EXPECT_EQ(Reading().buttons, 0);
    front::DeliverDueInput();
    EXPECT_EQ(TypedKeys(), std::string("b\0H", 3));

    // More keys than the buffer holds: the rest follow as the shell takes them.
    std::string many = "abcdefghijklmnopqrstuvwxyz";
    for (char c : many) ASSERT_TRUE(front::QueueKeyInput(&c, 1));
    front::DeliverDueInput();
    std::string typed = TypedKeys();
    EXPECT_EQ(typed.size(), static_cast<size_t>(pc::kKeyBufferSize - 1));
    front::DeliverDueInput();
    typed += TypedKeys();
    EXPECT_EQ(typed, many);
}

// Reads the mouse until the queue has drained: the button masks the readings saw, one
// digit per change, and the machine time it took.
struct Drained {
    std::string changes;
    int64_t us = 0;
    Mouse last{};
};
Drained DrainByReadings() {
    Drained d;
    int64_t start = pc::M().timeUs;
    int buttons = pc::M().hwButtons;
    for (int i = 0; i < 100000 && front::InputPending(); i++) {
        TypedKeys();   // the shell takes its keys too
        Mouse m = Reading();
        if (m.buttons != buttons) d.changes += std::to_string(m.buttons);
        buttons = m.buttons;
    }
    d.us = pc::M().timeUs - start;
    d.last = Reading();
    return d;
}

TEST_F(InputQueueTest, AClickStormIsBoundedDroppingWholeClicksAndNeverAButtonLeftHeld) {
    // 300 clicks in one go, each on its own spot, then the pointer put down elsewhere.
    int refusedPresses = 0, refusedReleases = 0;
    for (int i = 0; i < 300; i++) {
        refusedPresses += front::QueueMouseInput(i, 100, 1) ? 0 : 1;
        refusedReleases += front::QueueMouseInput(i, 100, 0) ? 0 : 1;
    }
    ASSERT_TRUE(front::QueueMouseInput(500, 400, 0)) << "a move is never refused";
    EXPECT_GT(refusedPresses, 0);
    EXPECT_EQ(refusedReleases, 0) << "a release is never refused alone";
    Drained d = DrainByReadings();
    // Whole clicks only: presses and releases alternate, and it ends with every button up.
    EXPECT_EQ(d.changes.size(), 600u - 2 * refusedPresses);
    for (size_t i = 0; i < d.changes.size(); i++) EXPECT_EQ(d.changes[i], i % 2 == 0 ? '1' : '0') << i;
    EXPECT_EQ(d.last, (Mouse{500, 400, 0}));
    // A full queue drains within about a second of machine time.
    EXPECT_LE(d.us, front::kInputQueueCapacity * front::kButtonHoldUs + 10000);
}

TEST_F(InputQueueTest, WhileAButtonIsHeldItsReleaseAlwaysFindsRoom) {
    ASSERT_TRUE(front::QueueMouseInput(100, 100, 1));
    int keys = 0;
    while (front::QueueKeyInput("k", 1)) keys++;
    EXPECT_EQ(keys, front::kInputQueueCapacity - 2);
    EXPECT_FALSE(front::QueueMouseInput(100, 100, 3)) << "a second button finds no room";
    EXPECT_TRUE(front::QueueMouseInput(100, 100, 1)) << "and let go again: nothing is lost";
    EXPECT_TRUE(front::QueueMouseInput(200, 200, 1)) << "a move waits for room";
    EXPECT_TRUE(front::QueueMouseInput(200, 200, 0));
    Drained d = DrainByReadings();
    EXPECT_EQ(d.changes, "10");
    EXPECT_EQ(d.last, (Mouse{200, 200, 0}));
}

TEST_F(InputQueueTest, AButtonPressedDuringAnOverflowAndStillHeldIsPressedOnceThereIsRoom) {
    while (front::QueueMouseInput(10, 10, 1) && front::QueueMouseInput(10, 10, 0)) {
    }
    EXPECT_FALSE(front::QueueMouseInput(20, 20, 4));
    Drained d = DrainByReadings();
    EXPECT_EQ(d.last, (Mouse{20, 20, 4})) << "the host holds the middle button";
    EXPECT_EQ(d.changes.back(), '4');
}

TEST_F(InputQueueTest, AFullQueueOfKeysRefusesButKeepsWhatItHolds) {
    // A malformed key is refused on an empty queue too, and takes no place there.
    for (int length : {0, 3}) EXPECT_FALSE(front::QueueKeyInput("abc", length)) << length;
    EXPECT_FALSE(front::InputPending());
    int accepted = 0;
    for (int i = 0; i < front::kInputQueueCapacity + 10; i++) accepted += front::QueueKeyInput("k", 1) ? 1 : 0;
    EXPECT_EQ(accepted, front::kInputQueueCapacity);
    EXPECT_FALSE(front::QueueKeyInput("x", 2 + 1));
    EXPECT_TRUE(front::InputPending());
    front::ResetInputQueue(5, 6, 2);
    EXPECT_FALSE(front::InputPending());
    EXPECT_EQ(Hardware(), (Mouse{5, 6, 2}));
}

// A full queue whose last entry is a move keeps that move when a key comes: the key finds
// no room, and the pointer still ends where the host put it.
TEST_F(InputQueueTest, AFullQueueEndingInAMoveKeepsThatMoveAndRefusesTheKey) {
    for (int i = 0; i < front::kInputQueueCapacity - 1; i++) ASSERT_TRUE(front::QueueKeyInput("k", 1));
    ASSERT_TRUE(front::QueueMouseInput(300, 300, 0));
    EXPECT_FALSE(front::QueueKeyInput("z", 1));
    std::string typed;
    for (int i = 0; i < 100000 && front::InputPending(); i++) {
        typed += TypedKeys();
        Reading();
    }
    typed += TypedKeys();
    EXPECT_EQ(typed, std::string(front::kInputQueueCapacity - 1, 'k'));
    EXPECT_EQ(Reading(), (Mouse{300, 300, 0}));
}

}  // namespace
