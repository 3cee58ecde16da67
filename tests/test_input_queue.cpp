// The front ends' input queue: order, the hold of each button change, merged moves, a full keyboard buffer.
#include <gtest/gtest.h>

#include <string>

#include "front/common/input_queue.h"
#include "pc/machine.h"

namespace {

struct Mouse {
    int x, y, buttons;
    bool operator==(const Mouse&) const = default;
};

Mouse Hardware() { return {pc::M().hwMouseX, pc::M().hwMouseY, pc::M().hwButtons}; }

// The machine's time moves on by one mouse reading, and the front end takes its turn.
Mouse Reading() {
    pc::ElapseUs(pc::kMouseReadUs);
    front::DeliverDueInput();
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
        pc::ResetMachine(0);
        front::ResetInputQueue(100, 100, 0);
    }
};

TEST_F(InputQueueTest, APressAndReleaseArrivingTogetherStandForTheHoldEach) {
    // Two whole clicks in one go, as a browser may hand them over in one task.
    for (int buttons : {2, 0, 2, 0}) ASSERT_TRUE(front::QueueMouseInput(100, 100, buttons));
    front::DeliverDueInput();
    std::string seen = std::to_string(Hardware().buttons);
    for (int i = 0; i < 12; i++) seen += std::to_string(Reading().buttons);
    // Each change stands for 3 readings of 1 ms: the shell's next reading cannot miss it.
    EXPECT_EQ(seen, "2220002220000");
    EXPECT_FALSE(front::InputPending());
}

TEST_F(InputQueueTest, MovesMergeButNeverAcrossAButtonChange) {
    front::QueueMouseInput(10, 10, 0);
    front::QueueMouseInput(30, 30, 0);     // replaces the move before
    front::QueueMouseInput(30, 30, 1);     // the press where the pointer last was
    front::QueueMouseInput(40, 40, 1);
    front::QueueMouseInput(50, 50, 1);     // the drag's last position replaces the one before
    front::QueueMouseInput(50, 50, 0);
    front::QueueMouseInput(999, -5, 0);    // kept on the screen
    front::DeliverDueInput();
    EXPECT_EQ(Hardware(), (Mouse{50, 50, 1}));
    EXPECT_EQ(Reading(), (Mouse{50, 50, 1}));
    EXPECT_EQ(Reading(), (Mouse{50, 50, 1}));
    EXPECT_EQ(Reading(), (Mouse{639, 0, 0}));
}

TEST_F(InputQueueTest, KeysKeepTheirPlaceAmongClicksAndWaitForRoomInTheBuffer) {
    front::QueueKeyInput("a", 1);
    front::QueueMouseInput(100, 100, 1);
    front::QueueMouseInput(100, 100, 0);
    front::QueueKeyInput("b", 1);
    const char arrow[2] = {0, 72};
    front::QueueKeyInput(arrow, 2);
    front::DeliverDueInput();
    EXPECT_EQ(TypedKeys(), "a");           // "b" waits behind the release
    Reading();
    Reading();
    EXPECT_EQ(Reading().buttons, 0);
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

TEST_F(InputQueueTest, AFullQueueRefusesButKeepsWhatItHolds) {
    int accepted = 0;
    for (int i = 0; i < front::kInputQueueCapacity + 10; i++) accepted += front::QueueKeyInput("k", 1) ? 1 : 0;
    EXPECT_EQ(accepted, front::kInputQueueCapacity);
    EXPECT_FALSE(front::QueueKeyInput("x", 2 + 1));
    EXPECT_TRUE(front::InputPending());
    front::ResetInputQueue(5, 6, 2);
    EXPECT_FALSE(front::InputPending());
    EXPECT_EQ(Hardware(), (Mouse{5, 6, 2}));
}

}  // namespace
