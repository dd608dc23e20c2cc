#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/base/math/math.h"

namespace quorvel {

/// A fast, seedable source of numbers. Not for secrets.
class RandomSource {
 public:
  /// Seeded differently each time.
  RandomSource();
  explicit RandomSource(uint64_t seed) : _state(seed) {}

  /// The one source that the game draws from. Main thread only.
  static RandomSource& Shared();

  void Seed(uint64_t seed) { _state = seed; }
  uint64_t NextBits();
  /// From `low` up to but not including `high`; `low` when they are equal. Reversed bounds still exclude `high`.
  int Range(int low, int high);
  /// Both ends included.
  float Range(float low, float high);
  /// From 0 to 1, both included.
  float Value();
  Vec2 InCircle();
  Vec3 InSphere();
  Vec3 OnSphere();

 private:
  uint64_t _state = 0;
};

/// Fills `bytes` from the system's cryptographic source.
void FillStrongRandom(std::span<uint8_t> bytes);

/// A random (version 4) UUID in lower case, with its four hyphens.
std::string NewUuid();

}  // namespace quorvel
