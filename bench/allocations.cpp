// Replaces the global operator new and delete of the bench program with counting versions.
#include "allocations.h"

#include <cstdlib>
#include <new>

namespace bench {
namespace {
uint64_t allocations = 0;
}  // namespace

uint64_t Allocations() { return allocations; }

}  // namespace bench

void* operator new(std::size_t size) {
    bench::allocations++;   // the bench runs on one thread
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
