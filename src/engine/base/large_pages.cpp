#include "engine/base/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

#include "engine/base/lifetime/object.h"

namespace quorvel::LargePages {
namespace {

/// How far the heap grows at a time. The growth is asked for large pages before it is touched only at start-up; the
/// heap that a game's world needs fits in the first step, and a later one is asked for a frame later.
constexpr int kGrowthBytes = 256 << 20;

struct HeapState {
  bool started = false;
  bool inUse = false;
  /// The end of the part of the heap that has been asked for.
  uintptr_t askedUpTo = 0;
};

HeapState& State() {
  static HeapState state;
  return state;
}

uintptr_t PageBytes() {
  static const auto bytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

uintptr_t Break() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

/// The first address of the heap, from the process's own map; 0 when it has none.
uintptr_t HeapStart() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (!line.ends_with("[heap]")) continue;
    return static_cast<uintptr_t>(std::stoull(line.substr(0, line.find('-')), nullptr, 16));
  }
  return 0;
}

bool Ask(uintptr_t from, uintptr_t to) {
  from &= ~(PageBytes() - 1);
  return to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
}

}  // namespace

void Start() {
  HeapState& state = State();
  if (std::exchange(state.started, true)) return Extend();
  // Only the allocator of the C library keeps its heap at the program break; one that replaces it (a sanitizer's)
  // leaves the break alone, and its memory is its own affair.
  mallopt(M_TOP_PAD, kGrowthBytes);
  free(malloc(1));
  // Every handle's test reads the generation table, spread over the objects of a whole crowd.
  Ask(reinterpret_cast<uintptr_t>(object_slots::generations),
      reinterpret_cast<uintptr_t>(object_slots::generations + object_slots::kCount));
  const uintptr_t start = HeapStart();
  if (start == 0) return;
  state.askedUpTo = Break();
  state.inUse = Ask(start, state.askedUpTo);
}

void Extend() {
  HeapState& state = State();
  if (!state.inUse) return;
  const uintptr_t end = Break();
  if (end <= state.askedUpTo) {
    state.askedUpTo = end;
    return;
  }
  Ask(state.askedUpTo, end);
  state.askedUpTo = end;
}

bool InUse() { return State().inUse; }

}  // namespace quorvel::LargePages
