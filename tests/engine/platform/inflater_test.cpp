#include <gmock/gmock.h>
#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <optional>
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

/// What libdeflate makes of `packed` for `size` bytes, or nothing when it refuses it.
std::optional<Bytes> LibraryInflate(ByteView packed, size_t size) {
  const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> library(
      libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
  Bytes into(size + 1);
  if (libdeflate_deflate_decompress(library.get(), packed.data(), packed.size(), into.data(), size, nullptr) !=
      LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  into.resize(size);
  return into;
}

/// What `inflate` makes of `packed` for `size` bytes, inflated into the front of a larger buffer whose rest must
/// stay untouched, or nothing when it fails.
template <typename InflateCall>
std::optional<Bytes> GuardedInflate(ByteView packed, size_t size, InflateCall inflate) {
  constexpr uint8_t kGuard = 0x5A;
  const Bytes exact(packed.begin(), packed.end());
  Bytes buffer(size + 64, kGuard);
  const bool whole = inflate(ByteView(exact), std::span(buffer).first(size));
  EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<ptrdiff_t>(size), buffer.end(), [](uint8_t byte) {
    return byte == kGuard;
  })) << "written past the output";
  if (!whole) return std::nullopt;
  buffer.resize(size);
  return buffer;
}

TEST(InflaterTest, EveryKindOfStreamInflatesToItsBytesAndOnlyToItsExactSize) {
  Inflater inflater;
  const auto inflate = [&](ByteView packed, std::span<uint8_t> into) { return inflater.Inflate(packed, into); };
  const auto inflateOwn = [&](ByteView packed, std::span<uint8_t> into) { return inflater.InflateOwn(packed, into); };
  // Level 0 stores, 1 mostly codes fixed, the rest dynamic; few values pair, 256 pair never, skewed ones need the
  // subtables.
  for (const int level : {0, 1, 6, 12}) {
    for (const unsigned variety : {0u, 1u, 2u, 16u, 40u, 256u}) {
      for (const size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{5000}, size_t{70'000}, size_t{300'000}}) {
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << variety << " values, " << size << " bytes");
        const Bytes bytes = Noise(size, variety, static_cast<unsigned>(size + variety));
        const Bytes packed = Deflate(bytes, level);
        EXPECT_EQ(GuardedInflate(packed, size, inflate), bytes);
        EXPECT_EQ(GuardedInflate(packed, size, inflateOwn), bytes);
        EXPECT_EQ(GuardedInflate(packed, size + 1, inflate), std::nullopt);
        EXPECT_EQ(GuardedInflate(packed, size + 1, inflateOwn), std::nullopt);
        if (size > 0) {
          EXPECT_EQ(GuardedInflate(packed, size - 1, inflate), std::nullopt);
          EXPECT_EQ(GuardedInflate(packed, size - 1, inflateOwn), std::nullopt);
        }
      }
    }
  }
}

TEST(InflaterTest, OnlyLargeStreamsOfShortLiteralCodesGoToTheOwnDecoder) {
  const Bytes few = Noise(100'000, 16, 1);
  EXPECT_TRUE(Inflater::UsesOwnDecoder(Deflate(few, 6), few.size()));
  EXPECT_FALSE(Inflater::UsesOwnDecoder(Deflate(few, 6), 60'000)) << "too small";
  const Bytes many = Noise(100'000, 200, 1);
  EXPECT_FALSE(Inflater::UsesOwnDecoder(Deflate(many, 6), many.size())) << "codes too long to pair";
  const Bytes repeats = Noise(100'000, 2, 1);
  EXPECT_FALSE(Inflater::UsesOwnDecoder(Deflate(repeats, 1), repeats.size())) << "fixed codes";
  EXPECT_FALSE(Inflater::UsesOwnDecoder(Bytes{0x05}, few.size())) << "a header cut short";
}

/// Writes a stream bit by bit, first bit lowest, as the format has it.
class StreamWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }

  /// A Huffman code goes first bit first, which is its highest.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }

  Bytes Finish(ByteView after = {}) {
    Bytes bytes = _bytes;
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
  }

 private:
  void Bit(uint32_t bit) {
    if (_count % 8 == 0) _bytes.push_back(0);
    _bytes.back() |= static_cast<uint8_t>(bit << (_count++ % 8));
  }

  Bytes _bytes;
  size_t _count = 0;
};

/// The canonical codes of `lengths`.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size());
  uint32_t code = 0;
  for (int length = 1; length <= 15; code <<= 1, ++length) {
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] == length) codes[symbol] = code++;
    }
  }
  return codes;
}

/// A dynamic block's code: lengths for its literal and distance symbols, and the precode symbols that give them
/// (the lengths themselves unless given otherwise).
struct BlockCode {
  std::vector<uint8_t> literals;
  std::vector<uint8_t> distances;
  std::vector<std::pair<int, int>> precodeSymbols;  // a symbol and its extra bits

  void Write(StreamWriter& writer, bool last) const {
    writer.Bits(last, 1);
    writer.Bits(2, 2);
    writer.Bits(static_cast<uint32_t>(literals.size() - 257), 5);
    writer.Bits(static_cast<uint32_t>(distances.size() - 1), 5);
    writer.Bits(19 - 4, 4);
    // 0 to 12 of four bits, 13 to 18 of five: a whole code.
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<uint8_t> precode(19);
    for (int symbol = 0; symbol < 19; ++symbol) precode[symbol] = symbol <= 12 ? 4 : 5;
    for (const int symbol : kOrder) writer.Bits(precode[symbol], 3);
    const std::vector<uint32_t> precodes = CanonicalCodes(precode);
    std::vector<std::pair<int, int>> symbols = precodeSymbols;
    if (symbols.empty()) {
      for (const uint8_t length : literals) symbols.emplace_back(length, 0);
      for (const uint8_t length : distances) symbols.emplace_back(length, 0);
    }
    for (const auto& [symbol, extra] : symbols) {
      writer.Code(precodes[symbol], precode[symbol]);
      if (symbol >= 16) writer.Bits(extra, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }
  }
};

/// A block of `code` holding the literals 0 to 12 in turn, each time followed by a match of 3 at a distance of
/// distance symbol 14 (129 bytes, once there are that many), and literal 13 near the end.
Bytes LongCodeStream(const BlockCode& code, Bytes& expected) {
  StreamWriter writer;
  code.Write(writer, true);
  const std::vector<uint32_t> literals = CanonicalCodes(code.literals);
  const std::vector<uint32_t> distances = CanonicalCodes(code.distances);
  const auto literal = [&](int symbol) {
    writer.Code(literals[symbol], code.literals[symbol]);
    expected.push_back(static_cast<uint8_t>(symbol));
  };
  while (expected.size() < 3000) {
    for (int symbol = 0; symbol <= 12; ++symbol) literal(symbol);
    if (expected.size() < 129) continue;
    writer.Code(literals[257], code.literals[257]);
    writer.Code(distances[14], code.distances[14]);
    writer.Bits(0, 6);
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - 129]);
  }
  literal(13);
  writer.Code(literals[256], code.literals[256]);
  return writer.Finish();
}

/// Lengths 1, 2, 3 and on for `symbols` in turn, the last two alike: a whole code.
std::vector<uint8_t> Chain(const std::vector<int>& symbols, size_t count) {
  std::vector<uint8_t> lengths(count);
  for (size_t i = 0; i < symbols.size(); ++i) {
    lengths[symbols[i]] = static_cast<uint8_t>(std::min(i + 1, symbols.size() - 1));
  }
  return lengths;
}

TEST(InflaterTest, CodesOfEveryShapeThatTheFormatAllowsInflateAsTheLibraryInflatesThem) {
  // Literals 0 to 12, a length code and literal 13 with the end down to 15 bits; distances to 15 bits as well.
  const std::vector<uint8_t> longLiterals = Chain({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 257, 13, 256}, 258);
  const std::vector<uint8_t> longDistances = Chain({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 30);
  std::vector<uint8_t> widest = longLiterals, widestDistances = longDistances;
  widest.resize(288);
  widestDistances.resize(32);
  const struct {
    const char* what;
    BlockCode code;
  } cases[] = {
      {"codes of 15 bits", {longLiterals, longDistances, {}}},
      {"lengths for all 288 and 32 codes", {widest, widestDistances, {}}},
  };
  for (const auto& [what, code] : cases) {
    SCOPED_TRACE(what);
    Bytes expected;
    const Bytes packed = LongCodeStream(code, expected);
    EXPECT_EQ(LibraryInflate(packed, expected.size()), expected);
    EXPECT_EQ(
        GuardedInflate(packed, expected.size(),
                       [](ByteView bytes, std::span<uint8_t> into) { return Inflater().InflateOwn(bytes, into); }),
        expected);
  }

  // Literals only: a single distance code of one bit, or none at all, is whole enough.
  for (const std::vector<uint8_t>& distances : {std::vector<uint8_t>{1}, std::vector<uint8_t>{0}}) {
    StreamWriter writer;
    std::vector<uint8_t> literals(257);
    literals['a'] = 1;
    literals[256] = 1;
    BlockCode{literals, distances, {}}.Write(writer, true);
    for (int i = 0; i < 5; ++i) writer.Code(0, 1);
    writer.Code(1, 1);
    // Bytes after the last block are not the stream's.
    const Bytes packed = writer.Finish(Bytes{0xFF, 0xEE});
    Bytes five(5);
    EXPECT_TRUE(Inflater().InflateOwn(packed, five));
    EXPECT_EQ(five, Bytes(5, 'a'));
  }
}

TEST(InflaterTest, AStoredBlockAfterACodedOneStartsAtTheNextWholeByte) {
  StreamWriter writer;
  std::vector<uint8_t> literals(257);
  literals['a'] = 1;
  literals[256] = 1;
  BlockCode{literals, {0}, {}}.Write(writer, false);
  writer.Code(0, 1);
  writer.Code(1, 1);
  writer.Bits(1, 1);
  writer.Bits(0, 2);
  const Bytes packed = writer.Finish(Bytes{0x02, 0x00, 0xFD, 0xFF, 'b', 'c', 0x99});
  Bytes three(3);
  EXPECT_TRUE(Inflater().InflateOwn(packed, three));
  EXPECT_EQ(three, (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(LibraryInflate(packed, 3), three);
}

TEST(InflaterTest, ABrokenStreamFails) {
  const auto dynamic = [](const BlockCode& code) {
    StreamWriter writer;
    code.Write(writer, true);
    return writer.Finish(Bytes(8, 0));
  };
  std::vector<uint8_t> overFull(257, 0), incomplete(257, 0);
  overFull['a'] = overFull['b'] = overFull['c'] = overFull[256] = 1;
  incomplete['a'] = 2;
  incomplete[256] = 2;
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
      {"an over-full code", dynamic({overFull, {1}, {}}), 1},
      {"an incomplete code of two symbols", dynamic({incomplete, {1}, {}}), 1},
      {"a repeat with nothing before it", dynamic({incomplete, {1}, {{16, 0}}}), 1},
  };
  for (const auto& [what, packed, size] : cases) {
    SCOPED_TRACE(what);
    Bytes into(size);
    EXPECT_FALSE(Inflater().InflateOwn(packed, into));
    EXPECT_FALSE(Inflater().Inflate(packed, into));
    EXPECT_EQ(LibraryInflate(packed, size), std::nullopt);
  }
  Bytes two(2);
  EXPECT_TRUE(Inflater().InflateOwn(Bytes{0x01, 0x02, 0x00, 0xFD, 0xFF, 'a', 'b'}, two));
  EXPECT_EQ(two, (Bytes{'a', 'b'}));
  Bytes four(4);
  EXPECT_TRUE(Inflater().InflateOwn(Bytes{0x4B, 0x04, 0x02, 0x00}, four));
  EXPECT_EQ(four, (Bytes{'a', 'a', 'a', 'a'}));
}

TEST(InflaterTest, WhatOnlyTheLibraryLetsThroughStillInflates) {
  // A first block of short literal codes, large enough for the own decoder; then a last block whose lengths end in
  // a row of zeros that runs ten past their count, which the library lets through and the own decoder does not.
  std::vector<uint8_t> literals(257);
  literals['a'] = literals['b'] = literals['c'] = 2;
  literals['d'] = literals[256] = 3;
  StreamWriter writer;
  BlockCode{literals, {0}, {}}.Write(writer, false);
  constexpr size_t kSize = 70'000;
  for (size_t i = 0; i < kSize; ++i) writer.Code(0, 2);
  writer.Code(7, 3);
  std::vector<std::pair<int, int>> overrun;
  for (const uint8_t length : literals) overrun.emplace_back(length, 0);
  overrun.emplace_back(18, 0);  // eleven zeros where one distance length is left
  BlockCode{literals, {0}, overrun}.Write(writer, true);
  writer.Code(7, 3);
  const Bytes packed = writer.Finish();

  ASSERT_TRUE(Inflater::UsesOwnDecoder(packed, kSize));
  Bytes into(kSize);
  EXPECT_FALSE(Inflater().InflateOwn(packed, into));
  EXPECT_EQ(LibraryInflate(packed, kSize), Bytes(kSize, 'a'));
  EXPECT_TRUE(Inflater().Inflate(packed, into));
  EXPECT_EQ(into, Bytes(kSize, 'a'));
}

TEST(InflaterTest, DamagedStreamsFailOrAgreeWithTheLibrary) {
  // Large and of few values, so that `Inflate` tries the own decoder first.
  const Bytes bytes = Noise(66'000, 12, 7);
  const Bytes packed = Deflate(bytes, 6);
  ASSERT_TRUE(Inflater::UsesOwnDecoder(packed, bytes.size()));
  Inflater inflater;
  const auto inflate = [&](ByteView damaged, std::span<uint8_t> into) { return inflater.Inflate(damaged, into); };
  const auto inflateOwn = [&](ByteView damaged, std::span<uint8_t> into) { return inflater.InflateOwn(damaged, into); };
  const int fed = test::ExpectSurvivesFuzzing(
      packed,
      [&](ByteView damaged) {
        const std::optional<Bytes> theirs = LibraryInflate(damaged, bytes.size());
        EXPECT_EQ(GuardedInflate(damaged, bytes.size(), inflate), theirs);
        const std::optional<Bytes> own = GuardedInflate(damaged, bytes.size(), inflateOwn);
        if (own) {
          EXPECT_EQ(own, theirs);
        }
      },
      2000, 10.0);
  EXPECT_GE(fed, 50);
}

}  // namespace
}  // namespace quorvel
