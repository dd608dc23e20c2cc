#pragma once

#include <cstdint>

namespace quorvel {

/// A generator whose sequence for a seed is the same on every device.
/// Each draw takes one step; one with an empty range takes none and gives its lower bound.
class Random {
 public:
  static constexpr int32_t MaxValue = INT32_MAX;

  explicit Random(uint64_t seed) : _seed(seed) {}

  uint64_t Seed() const { return _seed; }
  void SetSeed(uint64_t seed) { _seed = seed; }

  int32_t RandInt() {
    _seed = _seed * 6364136223846793005u + 1442695040888963407u;
    return static_cast<int32_t>(_seed >> 32) & MaxValue;
  }
  /// `high` is excluded.
  int32_t RandInt(int32_t high) { return high < 1 ? 0 : RandInt() % high; }
  /// A range wider than `MaxValue` counts as empty.
  int32_t RandInt(int32_t low, int32_t high) {
    return high <= low ? low : low + RandInt(static_cast<int32_t>(int64_t{high} - low));
  }
  /// Rounding lets it reach 1.
  float RandFloat() { return static_cast<float>(RandInt()) * 0x1p-31f; }
  float RandFloat(float high) { return high > 0 ? RandFloat() * high : 0; }
  float RandFloat(float low, float high) { return low < high ? RandFloat(high - low) + low : low; }
  /// Stays below 1.
  double RandDouble() { return RandInt() * 0x1p-31; }
  double RandDouble(double high) { return high > 0 ? RandDouble() * high : 0; }
  double RandDouble(double low, double high) { return low < high ? RandDouble(high - low) + low : low; }
  bool RandBool() { return RandInt() & 1; }
  uint8_t RandByte() { return static_cast<uint8_t>(RandInt()); }
  /// An angle in radians.
  double RandDoublePI() { return RandDouble() * 6.28318530717958; }
  int32_t Dice(int32_t sides) { return RandInt(sides) + 1; }
  /// The sum of `count` rolls.
  int32_t Dice(int32_t sides, int32_t count) {
    uint32_t sum = 0;
    for (; count > 0; --count) sum += Dice(sides);
    return static_cast<int32_t>(sum);
  }
  bool Chance(float probability) { return RandFloat() < probability; }

 private:
  uint64_t _seed;
};

}  // namespace quorvel
