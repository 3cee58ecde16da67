// The records of the shell's tables: windows, text lines and queued commands, with their capacities.
#pragma once
#include <array>
#include <cstdint>

#include "base/numbers.h"

// Here, below every subsystem, because the one shell state (base/state.h) holds the
// tables; the procedures that fill them stay with their owners (windows/, commands/).
constexpr int kWindowSlots = 10;
constexpr int kLineSlots = 50;
constexpr int kQueueSize = 100;
constexpr size_t kDueTagField = 8;   // the longest tag the shell makes is a blank and five digits

struct WindowRecord {
    int16_t left = 0, top = 0, height = 0, width = 0;
    int16_t layer = 0;       // 0 free, 1 topmost, larger further back
    int16_t shown = 0;       // 1 on the desktop, 0 minimised
    Text255 title;
    int16_t nextLineY = 0;   // offset from top of the next line to be added
};

struct TextLineRecord {
    int16_t dx = 0, dy = 0, colour = 0;
    Text255 text;
    int16_t owner = 0;       // window slot, 0 free
};

struct QueueEntry {
    Text255 command;
    FixedText<kDueTagField> due;     // "NOW", or a seconds-counter value as number text (" 12")
};

// Each entry stays in one place of `places` from the moment it is queued until it is
// taken out; the queue's order is a ring of place numbers, `order`, whose positions
// 1 .. queueCount, counted from `head`, are the waiting entries oldest first and whose
// other positions are the free places. Taking out the oldest entry only moves the head,
// so running a script costs the same however full the queue is, and no entry is copied.
struct CommandQueue {
    QueueEntry places[kQueueSize];
    std::array<uint8_t, kQueueSize> order = InOrder();
    int head = 0;

    // The index in `order` of a position (1-based; 1 .. kQueueSize).
    int OrderIndex(int position) const {
        int k = head + position - 1;
        return k < kQueueSize ? k : k - kQueueSize;
    }
    QueueEntry& At(int position) { return places[order[OrderIndex(position)]]; }
    const QueueEntry& At(int position) const { return places[order[OrderIndex(position)]]; }

    static constexpr std::array<uint8_t, kQueueSize> InOrder() {
        std::array<uint8_t, kQueueSize> o{};
        for (int i = 0; i < kQueueSize; i++) o[i] = static_cast<uint8_t>(i);
        return o;
    }
};
static_assert(kQueueSize <= 256, "place numbers are bytes");
