// ============================================================================================
// alloc_counter.h — counts heap allocations so a benchmark can show that a timed loop makes
// none. Include it in exactly one file of a benchmark executable (each bench/*.cpp is one):
// it replaces the global allocation functions of that program.
// ============================================================================================
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
// Allocations by global operator new since the program started.
inline std::atomic<long> g_allocs{0};
}  // namespace bench

// Counting replacements of the global allocation functions (malloc underneath, so GCC's
// new/free pairing check does not apply).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
