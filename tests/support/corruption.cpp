#include "support/corruption.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/math/random.h"

namespace quorvel::test {
namespace {

constexpr long kMostGrowthKiB = 200 * 1024;
/// A read takes seconds when it takes this long and ten times what the valid file took, which on a slow or emulated
/// machine may be longer.
constexpr std::clock_t kMostTime = 3 * CLOCKS_PER_SEC;
constexpr int kMostTimesTheValid = 10;

/// How long one read of a damaged file may take, after timing `read` of the valid one.
std::clock_t MostTime(const std::function<void()>& read) {
  const std::clock_t start = std::clock();
  EXPECT_NO_THROW(read());
  return std::max(kMostTime, kMostTimesTheValid * (std::clock() - start));
}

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

/// One of `Damage`, a cut, or a span dropped or repeated, which moves every offset behind it.
void Mutate(Bytes& bytes, RandomSource& random) {
  if (bytes.empty()) return bytes.push_back(static_cast<uint8_t>(random.NextBits()));
  const size_t at = random.NextBits() % bytes.size();
  const size_t span = std::min<size_t>(bytes.size() - at, 1 + random.NextBits() % 64);
  switch (random.Range(0, 8)) {
    case 0:
      bytes.resize(at);
      break;
    case 1:
      bytes.erase(bytes.begin() + at, bytes.begin() + at + span);
      break;
    case 2: {
      const Bytes copy(bytes.begin() + at, bytes.begin() + at + span);
      bytes.insert(bytes.begin() + at, copy.begin(), copy.end());
      break;
    }
    default:
      Damage(bytes, random);
  }
}

bool Survives(const std::function<void()>& read, std::clock_t mostTime, const std::string& what) {
  const long memory = PeakMemoryKiB();
  const std::clock_t start = std::clock();
  std::string problem;
  try {
    read();
  } catch (const Failure&) {
    // A clean refusal.
  } catch (const std::exception& other) {
    problem = fmt::format("threw {}: {}", DemangledName(typeid(other)), other.what());
  }
  if (PeakMemoryKiB() - memory > kMostGrowthKiB) problem = "claimed a huge amount of memory";
  if (std::clock() - start > mostTime) problem = "took seconds";
  if (!problem.empty()) ADD_FAILURE() << "On " << what << " the reader " << problem;
  return problem.empty();
}

bool Survives(const Bytes& bytes, const std::function<void(ByteView)>& read, std::clock_t mostTime,
              const std::string& what) {
  return Survives([&] { read(bytes); }, mostTime, what);
}

}  // namespace

int ExpectSurvivesFuzzing(ByteView valid, const std::function<void(ByteView)>& read, int mutations, double budget,
                          uint64_t seed) {
  EXPECT_FALSE(valid.empty());
  const std::clock_t mostTime = MostTime([&] { read(valid); });
  const std::clock_t start = std::clock();
  int fed = 0;
  for (; fed < mutations && std::clock() - start < budget * CLOCKS_PER_SEC; ++fed) {
    RandomSource random(seed * 1'000'003 + fed);
    Bytes bytes(valid.begin(), valid.end());
    for (int i = random.Range(1, 5); i > 0; --i) Mutate(bytes, random);
    if (!Survives(bytes, read, mostTime, fmt::format("mutation {} of seed {}", fed, seed))) break;
  }
  return fed;
}

int ExpectSurvivesPatching(const std::string& path, const std::function<void()>& read, int mutations, double budget,
                           uint64_t seed) {
  constexpr int64_t kHead = 64 * 1024;
  const Bytes valid = files::Read(path);
  EXPECT_FALSE(valid.empty());
  const std::clock_t mostTime = MostTime(read);
  files::File file(path, files::File::Mode::Update);
  const auto size = static_cast<int64_t>(valid.size());
  const auto restore = [&](int64_t from, int64_t count) {
    file.Seek(from);
    file.Write(ByteView(valid).subspan(from, count));
  };
  const std::clock_t start = std::clock();
  int fed = 0;
  for (; fed < mutations && std::clock() - start < budget * CLOCKS_PER_SEC; ++fed) {
    RandomSource random(seed * 1'000'003 + fed);
    std::vector<int64_t> patched;
    for (int i = random.Range(1, 5); i > 0; --i) {
      const int64_t at = static_cast<int64_t>(random.NextBits() % (random.Range(0, 2) ? std::min(kHead, size) : size));
      Bytes bytes(valid.begin() + at, valid.begin() + std::min(at + 4, size));
      Damage(bytes, random);
      file.Seek(at);
      file.Write(bytes);
      patched.push_back(at);
    }
    // Now and then the file ends early too; putting the rest back costs a write of it.
    const std::optional<int64_t> cut =
        random.Range(0, 32) == 0 ? std::optional(static_cast<int64_t>(random.NextBits() % size)) : std::nullopt;
    if (cut) file.Resize(*cut);
    const bool survived = Survives(read, mostTime, fmt::format("patch {} of seed {}", fed, seed));
    if (cut) restore(*cut, size - *cut);
    for (const int64_t at : patched) restore(at, std::min<int64_t>(4, size - at));
    if (!survived) break;
  }
  return fed;
}

void ExpectSurvivesCorruption(ByteView valid, const std::function<void(ByteView)>& read, int corruptions) {
  ASSERT_FALSE(valid.empty());
  ASSERT_NO_THROW(read(valid));
  const std::clock_t mostTime = MostTime([&] { read(valid); });
  // Each case is a block of its own, so that the address sanitizer sees a read past its end.
  for (size_t size = 0; size < valid.size(); ++size) {
    if (!Survives({valid.begin(), valid.begin() + size}, read, mostTime, fmt::format("the first {} bytes", size))) {
      return;
    }
  }
  for (int seed = 0; seed < corruptions; ++seed) {
    RandomSource random(seed);
    Bytes bytes(valid.begin(), valid.end());
    for (int i = random.Range(1, 4); i > 0; --i) Damage(bytes, random);
    if (!Survives(bytes, read, mostTime, fmt::format("corruption {}", seed))) return;
  }
}

}  // namespace quorvel::test
