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
// Reading the input file costs machine time by the block, as a disk does (8 MB/s): each
// 4 KiB read takes 0.5 ms and gives the front end its turn, so that a time limit, a
// signal or a closed window ends even the read of an endless or enormous file. A
// script shorter than one block costs nothing.
constexpr int kDiskBlockBytes = 4096;
constexpr int64_t kDiskBlockUs = 500;
constexpr double kDaySeconds = 86400.0;

}  // namespace pc
