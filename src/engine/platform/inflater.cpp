#include "engine/platform/inflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>

namespace quorvel {
namespace {

static_assert(std::endian::native == std::endian::little, "the bit reader loads the stream's bytes as words");

using Entry = Inflater::Entry;

// What an entry stands for.
constexpr uint8_t kBad = 0;
constexpr uint8_t kLiteral = 0x80;   // plus how many literal bytes: one or two
constexpr uint8_t kLength = 0x40;    // plus the code's length
constexpr uint8_t kDistance = 0x20;  // plus the code's length
constexpr uint8_t kEnd = 0x10;
constexpr uint8_t kSubtable = 0x08;  // its value is where the subtable starts
constexpr uint8_t kCodeLengthMask = 0x0f;

constexpr int kLiteralSubBits = Inflater::kLongestCode - Inflater::kLiteralBits;
constexpr int kDistanceSubBits = Inflater::kLongestCode - Inflater::kDistanceBits;
constexpr int kPrecodeBits = 7;

constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 32;
constexpr int kPrecodeCodes = 19;

/// The order in which a block's header gives the lengths of the code-length code.
constexpr uint8_t kPrecodeOrder[kPrecodeCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Base {
  uint16_t value;
  uint8_t extra;
};
constexpr Base kLengths[29] = {{3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},  {8, 0},  {9, 0},  {10, 0},
                               {11, 1},  {13, 1},  {15, 1},  {17, 1},  {19, 2}, {23, 2}, {27, 2}, {31, 2},
                               {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4}, {83, 4}, {99, 4}, {115, 4},
                               {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0}};
constexpr Base kDistances[30] = {{1, 0},     {2, 0},     {3, 0},     {4, 0},      {5, 1},      {7, 1},
                                 {9, 2},     {13, 2},    {17, 3},    {25, 3},     {33, 4},     {49, 4},
                                 {65, 5},    {97, 5},    {129, 6},   {193, 6},    {257, 7},    {385, 7},
                                 {513, 8},   {769, 8},   {1025, 9},  {1537, 9},   {2049, 10},  {3073, 10},
                                 {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12}, {16385, 13}, {24577, 13}};

/// What a literal-or-length code's symbol decodes to, its code being `length` bits long.
Entry LiteralEntry(int symbol, int length) {
  const auto bits = static_cast<uint8_t>(length);
  if (symbol < 256) return {bits, kLiteral | 1, static_cast<uint16_t>(symbol)};
  if (symbol == 256) return {bits, kEnd, 0};
  if (symbol > 285) return {bits, kBad, 0};
  const Base base = kLengths[symbol - 257];
  return {static_cast<uint8_t>(bits + base.extra), static_cast<uint8_t>(kLength | bits), base.value};
}

Entry DistanceEntry(int symbol, int length) {
  const auto bits = static_cast<uint8_t>(length);
  if (symbol >= 30) return {bits, kBad, 0};
  const Base base = kDistances[symbol];
  return {static_cast<uint8_t>(bits + base.extra), static_cast<uint8_t>(kDistance | bits), base.value};
}

/// A code-length code's symbol, which is only ever told apart from a bad entry.
Entry PrecodeEntry(int symbol, int length) {
  return {static_cast<uint8_t>(length), kLiteral | 1, static_cast<uint16_t>(symbol)};
}

constexpr std::array<uint8_t, 256> kReversedBytes = [] {
  std::array<uint8_t, 256> reversed{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) reversed[byte] |= ((byte >> bit) & 1) << (7 - bit);
  }
  return reversed;
}();

/// A code of `length` bits in the order that the stream gives them, its first bit lowest.
unsigned Reversed(unsigned code, int length) {
  return (kReversedBytes[code & 255] << 8 | kReversedBytes[code >> 8]) >> (16 - length);
}

/// Fills `table` for the canonical code of `lengths`: a main table of `mainBits`, and for codes longer than that a
/// subtable of `kLongestCode - mainBits` bits for each of their first `mainBits` bits. Whether the lengths make a code:
/// over-full ones do not, and of the incomplete ones only two that encoders write (no code at all, or a single
/// code of one bit, which both one-bit patterns then stand for).
template <Entry (*makeEntry)(int symbol, int length)>
bool BuildTable(const uint8_t* lengths, int count, Entry* table, int mainBits) {
  int counts[Inflater::kLongestCode + 1] = {};
  for (int symbol = 0; symbol < count; ++symbol) ++counts[lengths[symbol]];
  counts[0] = 0;
  int left = 1;
  for (int length = 1; length <= Inflater::kLongestCode; ++length) {
    left = 2 * left - counts[length];
    if (left < 0) return false;
  }
  const size_t mainSize = size_t{1} << mainBits;
  if (left > 0) {
    const int used = std::accumulate(counts, std::end(counts), 0);
    if (used == 0) {
      std::fill_n(table, mainSize, Entry{1, kBad, 0});
      return true;
    }
    if (used != 1 || counts[1] != 1) return false;
    const int symbol = static_cast<int>(std::find(lengths, lengths + count, 1) - lengths);
    std::fill_n(table, mainSize, makeEntry(symbol, 1));
    return true;
  }

  // The symbols by code length, then by value: the canonical order of their codes.
  int offsets[Inflater::kLongestCode + 2] = {};
  for (int length = 1; length <= Inflater::kLongestCode; ++length) {
    offsets[length + 1] = offsets[length] + counts[length];
  }
  int sorted[kLiteralCodes];
  for (int symbol = 0; symbol < count; ++symbol) {
    if (lengths[symbol] != 0) sorted[offsets[lengths[symbol]]++] = symbol;
  }

  // The main table grows by doubling: once the codes up to a length are in, its slots for that many bits are
  // copied up, and the next length's codes overwrite the copies where they belong.
  const int subBits = Inflater::kLongestCode - mainBits;
  size_t filled = 1;
  const auto growTo = [&](size_t size) {
    for (; filled < size; filled *= 2) std::copy_n(table, filled, table + filled);
  };
  size_t subtableEnd = mainSize;
  size_t subtable = 0;
  unsigned lastPrefix = ~0u;
  unsigned code = 0;
  for (int length = 1, i = 0; length <= Inflater::kLongestCode; ++length, code <<= 1) {
    growTo(size_t{1} << std::min(length, mainBits));
    for (const int end = i + counts[length]; i < end; ++i, ++code) {
      const unsigned reversed = Reversed(code, length);
      const Entry entry = makeEntry(sorted[i], length);
      if (length <= mainBits) {
        table[reversed] = entry;
        continue;
      }
      // Codes that share their first bits are neighbours in canonical order, so each prefix's subtable is whole
      // before the next one starts.
      const unsigned prefix = code >> (length - mainBits);
      if (prefix != lastPrefix) {
        lastPrefix = prefix;
        subtable = subtableEnd;
        subtableEnd += size_t{1} << subBits;
        table[reversed & (mainSize - 1)] = {0, kSubtable, static_cast<uint16_t>(subtable)};
      }
      const size_t step = size_t{1} << (length - mainBits);
      for (size_t slot = reversed >> mainBits; slot < (size_t{1} << subBits); slot += step) {
        table[subtable + slot] = entry;
      }
    }
  }
  growTo(mainSize);
  return true;
}

/// Lets each main-table literal whose code leaves room for the next literal's code give both bytes.
void PairLiterals(Entry* table) {
  // From the top down, so that the second look-up still finds single literals; without branches, as whether a
  // slot pairs follows no pattern.
  for (int slot = (1 << Inflater::kLiteralBits) - 1; slot >= 0; --slot) {
    const Entry first = table[slot];
    const Entry second = table[slot >> first.consume];
    const bool pairs = (first.info == (kLiteral | 1)) & (second.info == (kLiteral | 1)) &
                       (first.consume + second.consume <= Inflater::kLiteralBits);
    const Entry paired{static_cast<uint8_t>(first.consume + second.consume), kLiteral | 2,
                       static_cast<uint16_t>(first.value | second.value << 8)};
    table[slot] = pairs ? paired : first;
  }
}

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void StoreWord(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

void StorePair(uint8_t* bytes, uint16_t pair) { std::memcpy(bytes, &pair, sizeof pair); }

/// The `count` bits of `bits` after its first `skip`.
uint32_t ExtraBits(uint64_t bits, unsigned skip, unsigned count) {
  return static_cast<uint32_t>(bits >> skip) & ((1u << count) - 1);
}

}  // namespace

/// The packed bytes as bits, the first in the lowest bit. Bits above `count` are the stream's next ones or zero.
struct Inflater::Stream {
  const uint8_t* in = nullptr;
  const uint8_t* inEnd = nullptr;
  uint8_t* outStart = nullptr;
  uint8_t* out = nullptr;
  uint8_t* outEnd = nullptr;
  uint64_t bits = 0;
  unsigned count = 0;
  /// Zero bytes taken past the end of the input, which a whole stream's last bits may need.
  unsigned overread = 0;

  /// Tops the bits up to at least 56, one word from the input, which must have eight bytes left.
  void FastRefill() {
    bits |= LoadWord(in) << count;
    in += 7 - (count >> 3);
    count |= 56;
  }

  /// Tops the bits up to at least 56, a byte at a time, with zeros past the end; false once those are more than
  /// any stream's end can need.
  bool Refill() {
    if (inEnd - in >= static_cast<ptrdiff_t>(sizeof bits)) {
      FastRefill();
      return true;
    }
    while (count < 56) {
      uint64_t byte = 0;
      if (in < inEnd) {
        byte = *in++;
      } else if (++overread > sizeof bits) {
        return false;
      }
      bits |= byte << count;
      count += 8;
    }
    return true;
  }

  /// Whether the bits taken so far all lay in the input.
  bool WithinInput() const { return overread * 8 <= count; }

  void Drop(unsigned n) {
    bits >>= n;
    count -= n;
  }

  /// The next `n` bits, which the caller has refilled for.
  uint32_t Take(unsigned n) {
    const auto value = static_cast<uint32_t>(bits & ((uint64_t{1} << n) - 1));
    Drop(n);
    return value;
  }

  /// Copies a block that is stored as it is: from the next whole byte, its size, the size's complement, and
  /// that many bytes.
  bool CopyStoredBlock() {
    // Gives back the whole bytes that the bits hold.
    Drop(count & 7);
    const unsigned held = count / 8;
    const unsigned zeros = std::min(held, overread);
    overread -= zeros;
    in -= held - zeros;
    bits = 0;
    count = 0;

    if (inEnd - in < 4) return false;
    uint16_t header[2];
    std::memcpy(header, in, sizeof header);
    in += sizeof header;
    const size_t size = header[0];
    if (static_cast<uint16_t>(~header[1]) != size || static_cast<size_t>(inEnd - in) < size ||
        static_cast<size_t>(outEnd - out) < size) {
      return false;
    }
    out = std::copy_n(in, size, out);
    in += size;
    return true;
  }
};

Inflater::Inflater() : _libraryInflater(libdeflate_alloc_decompressor()) {
  if (!_libraryInflater) throw std::bad_alloc();
  uint8_t lengths[kLiteralCodes];
  std::fill_n(lengths, 144, 8);
  std::fill_n(lengths + 144, 112, 9);
  std::fill_n(lengths + 256, 24, 7);
  std::fill_n(lengths + 280, 8, 8);
  // The fixed literal codes are too long to pair.
  BuildTable<LiteralEntry>(lengths, kLiteralCodes, _fixedLiterals.data(), kLiteralBits);
  std::fill_n(lengths, kDistanceCodes, 5);
  BuildTable<DistanceEntry>(lengths, kDistanceCodes, _fixedDistances.data(), kDistanceBits);
}

Inflater& Inflater::ForThisThread() {
  thread_local const std::unique_ptr<Inflater> inflater = std::make_unique<Inflater>();
  return *inflater;
}

void Inflater::FreeLibraryInflater::operator()(libdeflate_decompressor* inflater) const {
  libdeflate_free_decompressor(inflater);
}

bool Inflater::Inflate(std::span<const uint8_t> packed, std::span<uint8_t> into) {
  // The own decoder refuses a little that libdeflate lets through, such as a row of repeated code lengths that
  // runs past their count; no stream that libdeflate inflates fails for having gone to the own one.
  if (UsesOwnDecoder(packed, into.size()) && InflateOwn(packed, into)) return true;
  uint8_t nothing = 0;
  return libdeflate_deflate_decompress(_libraryInflater.get(), packed.data(), packed.size(),
                                       into.empty() ? &nothing : into.data(), into.size(),
                                       nullptr) == LIBDEFLATE_SUCCESS;
}

bool Inflater::InflateOwn(std::span<const uint8_t> packed, std::span<uint8_t> into) {
  Stream stream{.in = packed.data(),
                .inEnd = packed.data() + packed.size(),
                .outStart = into.data(),
                .out = into.data(),
                .outEnd = into.data() + into.size()};
  for (bool last = false; !last;) {
    if (!stream.Refill()) return false;
    last = stream.Take(1);
    switch (stream.Take(2)) {
      case 0:
        if (!stream.CopyStoredBlock()) return false;
        break;
      case 1:
        if (!InflateBlock(stream, _fixedLiterals.data(), _fixedDistances.data())) return false;
        break;
      case 2:
        if (!BuildDynamicTables(stream) || !InflateBlock(stream, _literals.data(), _distances.data())) {
          return false;
        }
        break;
      default:
        return false;
    }
    if (!stream.WithinInput()) return false;
  }
  return stream.out == stream.outEnd;
}

bool Inflater::ReadCodeLengths(Stream& stream, CodeLengths& code) {
  if (!stream.Refill()) return false;
  code.literalCount = static_cast<int>(stream.Take(5)) + 257;
  code.distanceCount = static_cast<int>(stream.Take(5)) + 1;
  const int precodeCount = static_cast<int>(stream.Take(4)) + 4;
  // A header may give lengths for up to 288 and 32 codes, though the last two of each are never used.

  uint8_t precodeLengths[kPrecodeCodes] = {};
  for (int i = 0; i < precodeCount; ++i) {
    if (!stream.Refill()) return false;
    precodeLengths[kPrecodeOrder[i]] = static_cast<uint8_t>(stream.Take(3));
  }
  Entry precode[1 << kPrecodeBits];
  if (!BuildTable<PrecodeEntry>(precodeLengths, kPrecodeCodes, precode, kPrecodeBits)) return false;

  uint8_t* const lengths = code.lengths.data();
  const int total = code.literalCount + code.distanceCount;
  for (int i = 0; i < total;) {
    if (!stream.Refill()) return false;
    const Entry entry = precode[stream.bits & ((1 << kPrecodeBits) - 1)];
    if (entry.info == kBad) return false;
    stream.Drop(entry.consume);
    if (entry.value < 16) {
      lengths[i++] = static_cast<uint8_t>(entry.value);
      continue;
    }
    uint8_t length = 0;
    int repeat = 0;
    if (entry.value == 16) {
      if (i == 0) return false;
      length = lengths[i - 1];
      repeat = 3 + static_cast<int>(stream.Take(2));
    } else if (entry.value == 17) {
      repeat = 3 + static_cast<int>(stream.Take(3));
    } else {
      repeat = 11 + static_cast<int>(stream.Take(7));
    }
    if (repeat > total - i) return false;
    std::fill_n(lengths + i, repeat, length);
    i += repeat;
  }
  return stream.WithinInput();
}

bool Inflater::BuildDynamicTables(Stream& stream) {
  CodeLengths code;
  if (!ReadCodeLengths(stream, code) ||
      !BuildTable<LiteralEntry>(code.lengths.data(), code.literalCount, _literals.data(), kLiteralBits) ||
      !BuildTable<DistanceEntry>(code.lengths.data() + code.literalCount, code.distanceCount, _distances.data(),
                                 kDistanceBits)) {
    return false;
  }
  if (PairingPays(code)) PairLiterals(_literals.data());
  return true;
}

bool Inflater::UsesOwnDecoder(std::span<const uint8_t> packed, size_t size) {
  if (size < kLeastOwnSize) return false;
  Stream stream{.in = packed.data(), .inEnd = packed.data() + packed.size()};
  CodeLengths code;
  if (!stream.Refill()) return false;
  stream.Take(1);
  return stream.Take(2) == 2 && ReadCodeLengths(stream, code) && PairingPays(code);
}

bool Inflater::PairingPays(const CodeLengths& code) {
  // A code of n bits stands for about 2^-n of what the block holds, so this is about the chance that a symbol and
  // the next are both literals whose codes fit in the main table's bits together. Shares are in 2^-15ths, by code
  // length.
  constexpr int kScale = kLongestCode;
  uint64_t shares[kLongestCode + 1] = {};
  for (int symbol = 0; symbol < 256; ++symbol) {
    shares[code.lengths[symbol]] += uint64_t{1} << (kScale - code.lengths[symbol]);
  }
  shares[0] = 0;
  uint64_t paired = 0;
  for (int first = 1; first < kLiteralBits; ++first) {
    for (int second = 1; first + second <= kLiteralBits; ++second) paired += shares[first] * shares[second];
  }
  return paired * LeastPairedShare::den >= LeastPairedShare::num * (uint64_t{1} << (2 * kScale));
}

[[gnu::flatten]] bool Inflater::InflateBlock(Stream& stream, const Entry* literals, const Entry* distances) {
  constexpr uint64_t kLiteralMask = (1 << kLiteralBits) - 1;
  // Room for one round of the fast loop: three refills, and the longest match with its last word's overshoot.
  constexpr ptrdiff_t kInputRoom = 3 * sizeof(uint64_t);
  constexpr ptrdiff_t kOutputRoom = 258 + 2 * sizeof(uint64_t);

  Stream s = stream;
  const auto lookUp = [&](const Entry* table, int mainBits, int subBits) {
    Entry entry = table[s.bits & ((uint64_t{1} << mainBits) - 1)];
    if (entry.info == kSubtable) entry = table[entry.value + ((s.bits >> mainBits) & ((1u << subBits) - 1))];
    return entry;
  };
  // The match that a length entry starts, or false when its distance code is bad or reaches before the output.
  const auto readMatch = [&](Entry lengthEntry, unsigned& length, unsigned& distance) {
    const unsigned lengthBits = lengthEntry.info & kCodeLengthMask;
    length = lengthEntry.value + ExtraBits(s.bits, lengthBits, lengthEntry.consume - lengthBits);
    s.Drop(lengthEntry.consume);
    const Entry entry = lookUp(distances, kDistanceBits, kDistanceSubBits);
    if ((entry.info & ~kCodeLengthMask) != kDistance) return false;
    const unsigned distanceBits = entry.info & kCodeLengthMask;
    distance = entry.value + ExtraBits(s.bits, distanceBits, entry.consume - distanceBits);
    s.Drop(entry.consume);
    return distance <= static_cast<size_t>(s.out - s.outStart);
  };

  const bool whole = [&] {
    // Far from either end, no step checks its room. Each round starts with at least 56 bits and their entry,
    // which is kept as one word: its bits to take lowest, then what it is, then its value.
    const uint8_t* const inLimit = s.inEnd - std::min(s.inEnd - s.in, kInputRoom);
    uint8_t* const outLimit = s.outEnd - std::min(s.outEnd - s.out, kOutputRoom);
    if (s.in < inLimit && s.out < outLimit) {
      // Plain locals, which the compiler keeps in registers; the refill is the stream's fast one on them.
      const uint8_t* in = s.in;
      uint8_t* out = s.out;
      uint64_t bits = s.bits;
      unsigned count = s.count;
      const auto refill = [&] {
        bits |= LoadWord(in) << count;
        in += 7 - (count >> 3);
        count |= 56;
      };
      // The shift's mask keeps it defined, and costs nothing where the processor masks shifts itself.
      const auto drop = [&](uint32_t entry) {
        bits >>= entry & 63;
        count -= entry & 0xff;
      };
      const auto look = [&](const Entry* table, uint64_t index) { return std::bit_cast<uint32_t>(table[index]); };
      const auto emit = [&](uint32_t entry) {
        StorePair(out, static_cast<uint16_t>(entry >> 16));
        out += (entry >> 8) & 3;
        drop(entry);
      };
      const auto info = [](uint32_t entry) { return static_cast<uint8_t>(entry >> 8); };
      const auto extra = [&](uint32_t entry) {
        const unsigned codeBits = info(entry) & kCodeLengthMask;
        return (entry >> 16) + ExtraBits(bits, codeBits, (entry & 0xff) - codeBits);
      };

      refill();
      uint32_t entry = look(literals, bits & kLiteralMask);
      bool ended = false;
      do {
        if (info(entry) & kLiteral) {
          // Up to three literal entries fit in the 56 bits.
          emit(entry);
          entry = look(literals, bits & kLiteralMask);
          if (info(entry) & kLiteral) {
            emit(entry);
            entry = look(literals, bits & kLiteralMask);
            if (info(entry) & kLiteral) {
              // The look-up needs only the bits already there, so it need not wait for the refill.
              emit(entry);
              entry = look(literals, bits & kLiteralMask);
              refill();
              continue;
            }
          }
          refill();
        }
        if (info(entry) == kSubtable) {
          entry = look(literals, (entry >> 16) + ((bits >> kLiteralBits) & ((1 << kLiteralSubBits) - 1)));
          if (info(entry) & kLiteral) {
            emit(entry);
            entry = look(literals, bits & kLiteralMask);
            refill();
            continue;
          }
        }
        if ((info(entry) & ~kCodeLengthMask) != kLength) {
          if (info(entry) != kEnd) return false;
          drop(entry);
          ended = true;
          break;
        }
        const unsigned length = extra(entry);
        drop(entry);
        entry = look(distances, bits & ((1 << kDistanceBits) - 1));
        if (info(entry) == kSubtable) {
          entry = look(distances, (entry >> 16) + ((bits >> kDistanceBits) & ((1 << kDistanceSubBits) - 1)));
        }
        if ((info(entry) & ~kCodeLengthMask) != kDistance) return false;
        const unsigned distance = extra(entry);
        drop(entry);
        if (distance > static_cast<size_t>(out - s.outStart)) return false;
        refill();
        entry = look(literals, bits & kLiteralMask);
        uint8_t* to = out;
        const uint8_t* from = to - distance;
        out += length;
        if (distance >= sizeof(uint64_t)) {
          // Each word reads only bytes already written, and the last may overshoot into the room left.
          StoreWord(to, LoadWord(from));
          StoreWord(to + 8, LoadWord(from + 8));
          StoreWord(to + 16, LoadWord(from + 16));
          for (to += 24, from += 24; to < out; to += 8, from += 8) StoreWord(to, LoadWord(from));
        } else if (distance == 1) {
          const uint64_t word = from[0] * 0x0101010101010101ull;
          for (; to < out; to += 8) StoreWord(to, word);
        } else {
          for (; to < out; ++to, ++from) *to = *from;
        }
      } while (in < inLimit && out < outLimit);
      s.in = in;
      s.out = out;
      s.bits = bits;
      s.count = count;
      if (ended) return true;
    }

    // Near an end, one checked step at a time.
    for (;;) {
      if (!s.Refill()) return false;
      const Entry entry = lookUp(literals, kLiteralBits, kLiteralSubBits);
      if (entry.info & kLiteral) {
        const unsigned bytes = entry.info & 3;
        if (static_cast<size_t>(s.outEnd - s.out) < bytes) return false;
        s.out[0] = static_cast<uint8_t>(entry.value);
        if (bytes == 2) s.out[1] = static_cast<uint8_t>(entry.value >> 8);
        s.out += bytes;
        s.Drop(entry.consume);
      } else if ((entry.info & ~kCodeLengthMask) == kLength) {
        unsigned length = 0;
        unsigned distance = 0;
        if (!readMatch(entry, length, distance) || length > static_cast<size_t>(s.outEnd - s.out)) return false;
        for (const uint8_t* from = s.out - distance; length > 0; --length) *s.out++ = *from++;
      } else {
        if (entry.info != kEnd) return false;
        s.Drop(entry.consume);
        return true;
      }
    }
  }();
  stream = s;
  return whole;
}

}  // namespace quorvel
