#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel {

constexpr size_t kCacheLineBytes = 64;

/// Asks for every cache line that the `bytes` from `from` lie on, without reading them: only a hint, so `from` may be
/// memory that is gone.
inline void FetchLines(const void* from, size_t bytes) {
  const auto start = reinterpret_cast<uintptr_t>(from);
  for (uintptr_t line = start & ~(uintptr_t{kCacheLineBytes} - 1); line < start + bytes; line += kCacheLineBytes)
    __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace quorvel
