/*
 * Draws numbers from one 64-bit state that `NextBits` advances and scrambles, so equal seeds
 * repeat the same sequence; the ranges and shapes are all built on it. `FillStrongRandom` instead
 * asks the system, and supplies default seeds and UUIDs.
 */
#include "engine/base/math/random.h"

#include <unistd.h>

#include <array>

#include "engine/base/lifetime/global.h"
#include "engine/base/text/text.h"

namespace quorvel {

RandomSource::RandomSource() { FillStrongRandom({reinterpret_cast<uint8_t*>(&_state), sizeof(_state)}); }

RandomSource& RandomSource::Shared() { return Global<RandomSource>(); }

uint64_t RandomSource::NextBits() {
  // SplitMix64.
  uint64_t bits = _state += 0x9E3779B97F4A7C15u;
  bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ bits >> 27) * 0x94D049BB133111EBu;
  return bits ^ bits >> 31;
}

int RandomSource::Range(int low, int high) {
  if (low == high) return low;
  // The 64-bit difference cannot overflow. `Range(5, 2)` steps down by 0 to 2, giving 5, 4 or 3.
  const auto step = static_cast<int64_t>(NextBits() % static_cast<uint64_t>(std::abs(int64_t{high} - low)));
  return static_cast<int>(low < high ? low + step : low - step);
}

float RandomSource::Range(float low, float high) { return static_cast<float>(low + (double{high} - low) * Value()); }

// The top 24 bits fit a float exactly, and their maximum divides to exactly 1.
float RandomSource::Value() { return static_cast<float>(NextBits() >> 40) / 0xFFFFFF; }

Vec2 RandomSource::InCircle() {
  const float angle = Range(0.0f, 2 * kPi);
  // The square root spreads points evenly by area; otherwise they would crowd the centre.
  return Vec2(std::cos(angle), std::sin(angle)) * std::sqrt(Value());
}

Vec3 RandomSource::InSphere() {
  const Vec3 direction = OnSphere();
  return direction * std::cbrt(Value());
}

Vec3 RandomSource::OnSphere() {
  const float angle = Range(0.0f, 2 * kPi);
  // Equal bands of height cover equal areas of a sphere.
  const float height = Range(-1.0f, 1.0f);
  const float radius = std::sqrt(1 - height * height);
  return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

void FillStrongRandom(std::span<uint8_t> bytes) {
  constexpr size_t kMostPerCall = 256;
  // `getentropy` refuses more than 256 bytes at once.
  for (size_t at = 0; at < bytes.size(); at += kMostPerCall) {
    if (::getentropy(&bytes[at], std::min(kMostPerCall, bytes.size() - at)) != 0) {
      Fail<IoFailure>("The system gives no random bytes");
    }
  }
}

std::string NewUuid() {
  std::array<uint8_t, 16> bytes;
  FillStrongRandom(bytes);
  bytes[6] = (bytes[6] & 0x0F) | 0x40;
  bytes[8] = (bytes[8] & 0x3F) | 0x80;
  std::string uuid = text::ToHex(bytes);
  // Ascending positions already count the hyphens inserted before them.
  for (const size_t at : {8, 13, 18, 23}) uuid.insert(at, 1, '-');
  return uuid;
}

}  // namespace quorvel
