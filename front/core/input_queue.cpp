// The input queue: a ring of mouse states and keys, handed to the machine in arrival order.
#include "front/core/input_queue.h"

#include <algorithm>
#include <cstdint>

#include "front/core/given_input.h"
#include "pc/machine.h"

namespace front {

namespace {

constexpr int kLowestPosition = INT16_MIN, kHighestPosition = INT16_MAX;   // what the hardware reports
constexpr int kButtonMask = 7;

struct Mouse {
    int x = pc::kScreenWidth / 2, y = pc::kScreenHeight / 2, buttons = 0;
    bool operator==(const Mouse&) const = default;
};

struct QueuedInput {
    enum class Kind { Move, ButtonChange, Key };
    Kind kind = Kind::Move;
    Mouse mouse;                 // Move, ButtonChange
    char text[2] = {0, 0};       // Key
    int length = 0;
};

struct InputQueue {
    QueuedInput items[kInputQueueCapacity];
    int head = 0, count = 0;
    Mouse queued;                 // the mouse as last queued
    Mouse offered;                // the mouse as the host last gave it
    bool changedOnce = false;     // a change of the buttons has reached the machine this run
    int64_t lastChangeUs = 0;     // the machine time it did
    bool awaitingRead = false;    // it has not been read yet
    uint64_t readsAtChange = 0;   // the machine's count of mouse readings then
};
InputQueue queue;

QueuedInput& At(int i) { return queue.items[(queue.head + i) % kInputQueueCapacity]; }

QueuedInput* Back() { return queue.count == 0 ? nullptr : &At(queue.count - 1); }

// Room for one more entry that leaves the buttons as given: while a button is held, the
// last place stays free for the release.
bool HasRoom(int buttonsAfter) { return queue.count + 1 + (buttonsAfter != 0 ? 1 : 0) <= kInputQueueCapacity; }

void Push(const QueuedInput& item) {
    At(queue.count) = item;
    queue.count++;
}

// Drops every move that a later mouse state makes unseen: the machine then goes straight
// to that state, as it would had the shell not read the mouse in between.
void MergeWaitingMoves() {
    bool mouseLater = false;
    int kept = queue.count;
    for (int i = queue.count - 1; i >= 0; i--) {
        QueuedInput item = At(i);
        bool isMouse = item.kind != QueuedInput::Kind::Key;
        if (item.kind == QueuedInput::Kind::Move && mouseLater) continue;
        mouseLater = mouseLater || isMouse;
        At(--kept) = item;
    }
    queue.head = (queue.head + kept) % kInputQueueCapacity;
    queue.count -= kept;
}

// Queues a mouse state after the one last queued. False when it found no room.
bool QueueMouseState(const Mouse& state) {
    bool change = state.buttons != queue.queued.buttons;
    if (!change && state == queue.queued) return true;
    QueuedInput* back = Back();
    if (!change && back && back->kind == QueuedInput::Kind::Move) {
        back->mouse = state;
    } else {
        if (!HasRoom(state.buttons)) MergeWaitingMoves();
        if (!HasRoom(state.buttons)) return false;
        QueuedInput item;
        item.kind = change ? QueuedInput::Kind::ButtonChange : QueuedInput::Kind::Move;
        item.mouse = state;
        Push(item);
    }
    queue.queued = state;
    return true;
}

// The first entry may go now: after a change of the buttons the shell has read the
// mouse, and a change of the buttons has let the one before stand long enough.
bool MayGo(const QueuedInput& item, const pc::Machine& m) {
    if (queue.awaitingRead && m.mouseReads == queue.readsAtChange) return false;
    if (item.kind != QueuedInput::Kind::ButtonChange || !queue.changedOnce) return true;
    return m.timeUs - queue.lastChangeUs >= kButtonHoldUs;
}

Event AsEvent(const QueuedInput& item) {
    Event e;
    if (item.kind == QueuedInput::Kind::Key) {
        e.kind = Event::Kind::Key;
        e.key = item.text[0];
        e.keySecond = item.text[1];
        e.keyLength = item.length;
    } else {
        e.kind = Event::Kind::Mouse;
        e.x = item.mouse.x;
        e.y = item.mouse.y;
        e.buttons = item.mouse.buttons;
    }
    return e;
}

}  // namespace

void ResetInputQueue(int x, int y, int buttons) {
    queue = InputQueue{};
    queue.queued = {std::clamp(x, kLowestPosition, kHighestPosition), std::clamp(y, kLowestPosition, kHighestPosition),
                    buttons & kButtonMask};
    queue.offered = queue.queued;
    GiveMouse(queue.queued.x, queue.queued.y, queue.queued.buttons);
}

bool QueueMouseInput(int x, int y, int buttons) {
    Mouse state{std::clamp(x, kLowestPosition, kHighestPosition), std::clamp(y, kLowestPosition, kHighestPosition),
                buttons & kButtonMask};
    queue.offered = state;
    // A move that finds no room is only late: it is queued once there is.
    return QueueMouseState(state) || state.buttons == queue.queued.buttons;
}

bool QueueKeyInput(const char* text, int length) {
    if (length < 1 || length > 2) return false;
    if (!HasRoom(queue.queued.buttons)) MergeWaitingMoves();
    if (!HasRoom(queue.queued.buttons)) return false;
    QueuedInput item;
    item.kind = QueuedInput::Kind::Key;
    item.text[0] = text[0];
    item.text[1] = length > 1 ? text[1] : 0;
    item.length = length;
    Push(item);
    return true;
}

void DeliverDueInput(DeliveredInput onDelivered) {
    pc::Machine& m = pc::M();
    while (queue.count > 0) {
        const QueuedInput& item = At(0);
        if (!MayGo(item, m)) break;
        queue.awaitingRead = false;   // read since, or nothing to wait for
        if (item.kind == QueuedInput::Kind::Key) {
            if (!GiveKey(item.text, item.length)) break;   // the buffer is full: later
        } else {
            GiveMouse(item.mouse.x, item.mouse.y, item.mouse.buttons);
            if (item.kind == QueuedInput::Kind::ButtonChange) {
                queue.changedOnce = queue.awaitingRead = true;
                queue.lastChangeUs = m.timeUs;
                queue.readsAtChange = m.mouseReads;
            }
        }
        Event e = AsEvent(item);
        queue.head = (queue.head + 1) % kInputQueueCapacity;
        queue.count--;
        if (onDelivered) onDelivered(e);
    }
    // What an overflow held back, now that there may be room for it.
    if (!(queue.offered == queue.queued)) QueueMouseState(queue.offered);
}

bool InputPending() { return queue.count > 0; }

void OfferedMouse(int& x, int& y, int& buttons) {
    x = queue.offered.x;
    y = queue.offered.y;
    buttons = queue.offered.buttons;
}

}  // namespace front
