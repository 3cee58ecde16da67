// Counts the heap allocations the program makes, so the figures can show what a call allocates.
#pragma once
#include <cstdint>

namespace bench {

// Allocations through operator new since the program started.
uint64_t Allocations();

}  // namespace bench
