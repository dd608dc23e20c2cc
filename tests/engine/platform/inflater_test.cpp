#include <gmock/gmock.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/base/bytes.h"
#include "engine/platform/inflater.h"
#include "support/corruption.h"

namespace quorvel {
namespace {

/// Bytes drawn from `variety` values, now and then in runs of one value; with no variety, each value about a tenth
/// rarer than the one before, so that the rare ones get the longest codes.
Bytes Noise(size_t size, unsigned variety, unsigned seed) {
  std::minstd_rand random(seed);
  std::geometric_distribution<unsigned> skewed(0.1);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) {
    const unsigned value = variety == 0 ? std::min(skewed(random), 255u) : (random() >> 8) % variety;
    bytes[i] = (random() >> 8) % 100 == 0 && i > 0 ? bytes[i - 1] : static_cast<uint8_t>(value);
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

TEST(InflaterTest, EveryKindOfStreamInflatesToItsBytesAndOnlyToItsExactSize) {
  Inflater inflater;
  // Level 0 stores, 1 mostly codes fixed, the rest dynamic; few values pair, 256 pair never, skewed ones need the
  // subtables.
  for (const int level : {0, 1, 6, 12}) {
    for (const unsigned variety : {0u, 1u, 2u, 16u, 40u, 256u}) {
      for (const size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{5000}, size_t{70'000}, size_t{300'000}}) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << variety << " values, " << size << " bytes");
        const Bytes bytes = Noise(size, variety, static_cast<unsigned>(size + variety));
        const Bytes packed = Deflate(bytes, level);
        Bytes into(size);
        EXPECT_TRUE(inflater.Inflate(packed, into));
        EXPECT_EQ(into, bytes);
        std::fill(into.begin(), into.end(), 0xAA);
        EXPECT_TRUE(inflater.InflatePaired(packed, into));
        EXPECT_EQ(into, bytes);
        Bytes larger(size + 1);
        EXPECT_FALSE(inflater.Inflate(packed, larger));
        EXPECT_FALSE(inflater.InflatePaired(packed, larger));
        if (size > 0) {
          Bytes smaller(size - 1);
          EXPECT_FALSE(inflater.Inflate(packed, smaller));
          EXPECT_FALSE(inflater.InflatePaired(packed, smaller));
        }
      }
    }
  }
}

TEST(InflaterTest, ABrokenStreamFails) {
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
      // 'a', then 3 more at distance 1: four bytes.
      {"more bytes than were expected", {0x4B, 0x04, 0x02, 0x00}, 2},
      {"the rest of a block beyond the input", {0x4B}, 1},
  };
  for (const auto& [what, packed, size] : cases) {
    SCOPED_TRACE(what);
    Bytes into(size);
    EXPECT_FALSE(Inflater().InflatePaired(packed, into));
    EXPECT_FALSE(Inflater().Inflate(packed, into));
  }
  Bytes two(2);
  EXPECT_TRUE(Inflater().InflatePaired(Bytes{0x01, 0x02, 0x00, 0xFD, 0xFF, 'a', 'b'}, two));
  EXPECT_EQ(two, (Bytes{'a', 'b'}));
  Bytes four(4);
  EXPECT_TRUE(Inflater().InflatePaired(Bytes{0x4B, 0x04, 0x02, 0x00}, four));
  EXPECT_EQ(four, (Bytes{'a', 'a', 'a', 'a'}));
}

TEST(InflaterTest, DamagedStreamsFailOrAgreeWithTheLibrary) {
  const Bytes bytes = Noise(20'000, 12, 7);
  const Bytes packed = Deflate(bytes, 6);
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> library(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  Inflater inflater;
  test::ExpectSurvivesFuzzing(
      packed,
      [&](ByteView damaged) {
        Bytes ours(bytes.size()), theirs(bytes.size());
        if (inflater.InflatePaired(damaged, ours) &&
            libdeflate_deflate_decompress(library.get(), damaged.data(), damaged.size(), theirs.data(), theirs.size(),
                                          nullptr) == LIBDEFLATE_SUCCESS) {
          EXPECT_EQ(ours, theirs);
        }
      },
      3000, 5.0);
}

}  // namespace
}  // namespace quorvel
