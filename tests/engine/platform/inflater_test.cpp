#include <gmock/gmock.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "engine/base/bytes.h"
#include "engine/platform/inflater.h"

namespace quorvel {
namespace {

/// Bytes drawn from `variety` values, now and then in runs of one value.
Bytes Noise(size_t size, unsigned variety, unsigned seed) {
  std::minstd_rand random(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    const auto value = static_cast<uint8_t>((random() >> 8) % variety);
    bytes[i] = (random() >> 8) % 100 == 0 && i > 0 ? bytes[i - 1] : value;
  }
  return bytes;
}

Bytes Deflate(ByteView bytes, int level) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> deflater(
      libdeflate_alloc_compressor(level), &libdeflate_free_compressor);
  Bytes packed(libdeflate_deflate_compress_bound(deflater.get(), bytes.size()));
  packed.resize(libdeflate_deflate_compress(deflater.get(), bytes.data(), bytes.size(), packed.data(), packed.size()));
  return packed;
}

/// What `Inflate` makes of `packed` for `size` bytes, inflated into the front of a larger buffer whose rest must
/// stay untouched, or nothing when it fails.
std::optional<Bytes> GuardedInflate(ByteView packed, size_t size) {
  constexpr uint8_t kGuard = 0x5A;
  const Bytes exact(packed.begin(), packed.end());
  Bytes buffer(size + 64, kGuard);
  const bool whole = Inflater::ForThisThread().Inflate(exact, std::span(buffer).first(size));
  EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<ptrdiff_t>(size), buffer.end(), [](uint8_t byte) {
    return byte == kGuard;
  })) << "written past the output";
  if (!whole) return std::nullopt;
  buffer.resize(size);
  return buffer;
}

TEST(InflaterTest, EveryKindOfStreamInflatesToItsBytesAndOnlyToItsExactSize) {
  // Level 0 stores, 1 mostly codes fixed, the rest dynamic.
  for (const int level : {0, 1, 6, 12}) {
    for (const unsigned variety : {1u, 16u, 256u}) {
      for (const size_t size : {size_t{0}, size_t{1}, size_t{5000}, size_t{300'000}}) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << variety << " values, " << size << " bytes");
        const Bytes bytes = Noise(size, variety, static_cast<unsigned>(size + variety));
        const Bytes packed = Deflate(bytes, level);
        EXPECT_EQ(GuardedInflate(packed, size), bytes);
        EXPECT_EQ(GuardedInflate(packed, size + 1), std::nullopt);
        if (size > 0) {
          EXPECT_EQ(GuardedInflate(packed, size - 1), std::nullopt);
        }
      }
    }
  }
}

TEST(InflaterTest, BytesAfterTheLastBlockAreIgnoredAndABrokenStreamFails) {
  // A stored last block of "ab", then bytes that are not the stream's.
  EXPECT_EQ(GuardedInflate(Bytes{0x01, 0x02, 0x00, 0xFD, 0xFF, 'a', 'b', 0x99, 0x07}, 2), (Bytes{'a', 'b'}));
  const struct {
    const char* what;
    Bytes packed;
    size_t size;
  } cases[] = {
      {"no bytes", {}, 0},
      {"the reserved block kind", {0x07}, 0},
      {"a stored block whose size and check differ", {0x01, 0x02, 0x00, 0xFD, 0xFE, 'a', 'b'}, 2},
      {"a stored block cut short", {0x01, 0x04, 0x00, 0xFB, 0xFF, 'a', 'b'}, 4},
      // Fixed codes: the literal 'a', then a match of 3 at distance 2, where only one byte lies behind.
      {"a match reaching before the output", {0x4B, 0x04, 0x42, 0x00}, 4},
      {"the rest of a block beyond the input", {0x4B}, 1},
  };
  for (const auto& [what, packed, size] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(GuardedInflate(packed, size), std::nullopt);
  }
}

}  // namespace
}  // namespace quorvel
