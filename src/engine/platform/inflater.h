#pragma once

#include <cstdint>
#include <memory>
#include <span>

struct libdeflate_decompressor;

namespace quorvel {

/// Inflates raw deflate streams whose inflated size is known, as archives and bundles store them, in one call through
/// libdeflate. Each thread keeps one (`ForThisThread`).
class Inflater {
 public:
  Inflater();

  /// Whether `packed` starts with one whole stream that inflates to exactly `into.size()` bytes; bytes after its
  /// last block are ignored. Damaged or hostile input only fails: nothing is read or written outside the two
  /// spans. After a failure `into` holds rubbish.
  bool Inflate(std::span<const uint8_t> packed, std::span<uint8_t> into);

  /// This thread's inflater, made at its first use.
  static Inflater& ForThisThread();

 private:
  struct FreeLibraryInflater {
    void operator()(libdeflate_decompressor* inflater) const;
  };

  std::unique_ptr<libdeflate_decompressor, FreeLibraryInflater> _libraryInflater;
};

}  // namespace quorvel
