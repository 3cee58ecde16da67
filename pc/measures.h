// The virtual PC's fixed measures: screen, text cells, keyboard buffer, clock and day.
#pragma once
#include <cstdint>

namespace pc {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kColours = 16;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 30;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kKeyBufferSize = 16;        // holds 15 keys, as a PC's keyboard buffer does
constexpr int64_t kMouseReadUs = 1000;    // one mouse reading takes 1 ms of machine time
constexpr int64_t kBusyCountUs = 10;      // one count of a busy-wait takes 10 us
constexpr double kDaySeconds = 86400.0;

}  // namespace pc
