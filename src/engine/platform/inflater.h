#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ratio>
#include <span>

struct libdeflate_decompressor;

namespace quorvel {

/// Inflates raw deflate streams whose inflated size is known, as archives and bundles store them. It keeps its
/// decoding tables between calls, so each thread keeps one (`ForThisThread`).
///
/// libdeflate decodes one code per table look-up, and each look-up waits for the one before it. Where literals
/// dominate and their codes are short, as in data of few distinct bytes, this inflater's own decoder reads two
/// literals in one look-up when both codes fit in its table's bits, and is much the faster; on other streams it is
/// the slower, so those go to libdeflate. docs/performance.md has the figures.
class Inflater {
 public:
  Inflater();

  /// Whether `packed` starts with one whole stream that inflates to exactly `into.size()` bytes; bytes after its
  /// last block are ignored. Damaged or hostile input only fails: nothing is read or written outside the two
  /// spans. After a failure `into` holds rubbish.
  bool Inflate(std::span<const uint8_t> packed, std::span<uint8_t> into);

  /// As `Inflate`, always with the own decoder, which takes no more than libdeflate does and now and then less.
  bool InflateOwn(std::span<const uint8_t> packed, std::span<uint8_t> into);

  /// Whether `Inflate` gives a stream that inflates to `size` bytes to the own decoder first: when it is large and
  /// its first block is coded so that at least `LeastPairedShare` of its symbols pair.
  static bool UsesOwnDecoder(std::span<const uint8_t> packed, size_t size);

  /// This thread's inflater, made at its first use.
  static Inflater& ForThisThread();

  /// One slot of a decoding table: what the next bits of the stream stand for.
  struct Entry {
    /// The bits that it takes: the code's, then any extra bits that follow it.
    uint8_t consume = 0;
    /// What it is (the flags below); a literal adds how many bytes it gives, a length or distance its code's length.
    uint8_t info = 0;
    /// The literal bytes (the first in the low byte), the length's or distance's base, or the subtable's start.
    uint16_t value = 0;
  };

  /// A code's main table takes this many bits of the stream; longer codes go on into a subtable.
  static constexpr int kLiteralBits = 11;
  static constexpr int kDistanceBits = 9;
  static constexpr int kLongestCode = 15;

 private:
  struct Stream;
  struct CodeLengths {
    int literalCount = 0;
    int distanceCount = 0;
    std::array<uint8_t, 288 + 32> lengths{};
  };
  struct FreeLibraryInflater {
    void operator()(libdeflate_decompressor* inflater) const;
  };

  /// Smaller streams leave too little time to win back reading the first block's header twice.
  static constexpr size_t kLeastOwnSize = 64 * 1024;
  /// The share of symbols that must pair for the own decoder to be the faster, and for a block's pairs to repay
  /// making them.
  using LeastPairedShare = std::ratio<2, 5>;

  static bool ReadCodeLengths(Stream& stream, CodeLengths& code);
  /// Whether at least `LeastPairedShare` of a block of these codes would pair.
  static bool PairingPays(const CodeLengths& code);

  bool BuildDynamicTables(Stream& stream);
  /// Whether the block's codes ran to its end within the output.
  static bool InflateBlock(Stream& stream, const Entry* literals, const Entry* distances);

  // At most one subtable for each code longer than the main table's bits.
  // At most one subtable for each code longer than the main table's bits.
  static constexpr size_t kLiteralTableSize = (1 << kLiteralBits) + 288 * (1 << (kLongestCode - kLiteralBits));
  static constexpr size_t kDistanceTableSize = (1 << kDistanceBits) + 32 * (1 << (kLongestCode - kDistanceBits));

  std::array<Entry, kLiteralTableSize> _literals{};
  std::array<Entry, kDistanceTableSize> _distances{};
  std::array<Entry, 1 << kLiteralBits> _fixedLiterals{};
  std::array<Entry, 1 << kDistanceBits> _fixedDistances{};
  std::unique_ptr<libdeflate_decompressor, FreeLibraryInflater> _libraryInflater;
};

}  // namespace quorvel
