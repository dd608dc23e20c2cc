#include "support/corruption.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ctime>

#include "engine/base/failure.h"
#include "engine/base/math/random.h"

namespace quorvel::test {
namespace {

constexpr long kMostGrowthKiB = 200 * 1024;
constexpr std::clock_t kMostTime = 3 * CLOCKS_PER_SEC;

long PeakMemoryKiB() {
  rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// Flips a bit, replaces a byte or plants a count that readers tend to trust.
void Damage(Bytes& bytes, RandomSource& random) {
  constexpr uint32_t kCounts[] = {0, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000000, 0xFFFF};
  const size_t at = random.NextBits() % bytes.size();
  switch (random.Range(0, 3)) {
    case 0:
      bytes[at] ^= 1 << random.Range(0, 8);
      break;
    case 1:
      bytes[at] = static_cast<uint8_t>(random.NextBits());
      break;
    default:
      std::memcpy(&bytes[at], &kCounts[random.NextBits() % std::size(kCounts)], std::min<size_t>(4, bytes.size() - at));
  }
}

bool Survives(const Bytes& bytes, const std::function<void(ByteView)>& read, const std::string& what) {
  const long memory = PeakMemoryKiB();
  const std::clock_t start = std::clock();
  std::string problem;
  try {
    read(bytes);
  } catch (const Failure&) {
    // A clean refusal.
  } catch (const std::exception& other) {
    problem = fmt::format("threw {}: {}", DemangledName(typeid(other)), other.what());
  }
  if (PeakMemoryKiB() - memory > kMostGrowthKiB) problem = "claimed a huge amount of memory";
  if (std::clock() - start > kMostTime) problem = "took seconds";
  if (!problem.empty()) ADD_FAILURE() << "On " << what << " the reader " << problem;
  return problem.empty();
}

}  // namespace

void ExpectSurvivesCorruption(ByteView valid, const std::function<void(ByteView)>& read, int corruptions) {
  ASSERT_FALSE(valid.empty());
  ASSERT_NO_THROW(read(valid));
  // Each case is a block of its own, so that the address sanitizer sees a read past its end.
  for (size_t size = 0; size < valid.size(); ++size) {
    if (!Survives({valid.begin(), valid.begin() + size}, read, fmt::format("the first {} bytes", size))) return;
  }
  for (int seed = 0; seed < corruptions; ++seed) {
    RandomSource random(seed);
    Bytes bytes(valid.begin(), valid.end());
    for (int i = random.Range(1, 4); i > 0; --i) Damage(bytes, random);
    if (!Survives(bytes, read, fmt::format("corruption {}", seed))) return;
  }
}

}  // namespace quorvel::test
