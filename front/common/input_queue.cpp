// The input queue: a ring of mouse states and keys, delivered to the machine in arrival order.
#include "front/common/input_queue.h"

#include <algorithm>

#include "pc/machine.h"

namespace front {

namespace {

struct QueuedInput {
    bool isKey = false;
    bool buttonChange = false;   // a mouse state whose buttons differ from the one before
    int x = 0, y = 0, buttons = 0;
    char text[2] = {0, 0};
    int length = 0;
};

struct InputQueue {
    QueuedInput items[kInputQueueCapacity];
    int head = 0, count = 0;
    int lastX = pc::kScreenWidth / 2, lastY = pc::kScreenHeight / 2, lastButtons = 0;
    bool changedOnce = false;     // a button change has reached the machine this run
    int64_t lastChangeUs = 0;     // machine time it did
};
InputQueue queue;

QueuedInput* Back() { return queue.count == 0 ? nullptr : &queue.items[(queue.head + queue.count - 1) % kInputQueueCapacity]; }

bool Push(const QueuedInput& item) {
    if (queue.count >= kInputQueueCapacity) return false;
    queue.items[(queue.head + queue.count) % kInputQueueCapacity] = item;
    queue.count++;
    return true;
}

void Pop() {
    queue.head = (queue.head + 1) % kInputQueueCapacity;
    queue.count--;
}

}  // namespace

void ResetInputQueue(int x, int y, int buttons) {
    queue = InputQueue{};
    queue.lastX = std::clamp(x, 0, pc::kScreenWidth - 1);
    queue.lastY = std::clamp(y, 0, pc::kScreenHeight - 1);
    queue.lastButtons = buttons & 7;
    pc::SetMouseHardware(queue.lastX, queue.lastY, queue.lastButtons);
}

bool QueueMouseInput(int x, int y, int buttons) {
    QueuedInput item;
    item.x = std::clamp(x, 0, pc::kScreenWidth - 1);
    item.y = std::clamp(y, 0, pc::kScreenHeight - 1);
    item.buttons = buttons & 7;
    item.buttonChange = item.buttons != queue.lastButtons;
    if (!item.buttonChange && item.x == queue.lastX && item.y == queue.lastY) return true;
    QueuedInput* back = Back();
    if (!item.buttonChange && back && !back->isKey && !back->buttonChange) {
        *back = item;
    } else if (!Push(item)) {
        return false;
    }
    queue.lastX = item.x;
    queue.lastY = item.y;
    queue.lastButtons = item.buttons;
    return true;
}

bool QueueKeyInput(const char* text, int length) {
    if (length < 1 || length > 2) return false;
    QueuedInput item;
    item.isKey = true;
    item.text[0] = text[0];
    item.text[1] = length > 1 ? text[1] : 0;
    item.length = length;
    return Push(item);
}

void DeliverDueInput() {
    pc::Machine& m = pc::M();
    while (queue.count > 0) {
        const QueuedInput& item = queue.items[queue.head];
        if (item.isKey) {
            if (!pc::PushKey(item.text, item.length)) return;   // the buffer is full: later
        } else {
            if (item.buttonChange) {
                if (queue.changedOnce && m.timeUs - queue.lastChangeUs < kButtonHoldUs) return;
                queue.changedOnce = true;
                queue.lastChangeUs = m.timeUs;
            }
            pc::SetMouseHardware(item.x, item.y, item.buttons);
        }
        Pop();
    }
}

bool InputPending() { return queue.count > 0; }

void QueuedMouse(int& x, int& y, int& buttons) {
    x = queue.lastX;
    y = queue.lastY;
    buttons = queue.lastButtons;
}

}  // namespace front
