#pragma once

#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

/// A bundle's file, parsed and checked. It never changes, so workers may share it.
struct BundleContents {
  struct Entry {
    std::string path;
    uint32_t size = 0;
    uint32_t checksum = 0;
    /// Deflated when it is shorter than `size`.
    ByteView stored;
  };

  /// Throws when the bytes are no bundle.
  explicit BundleContents(Bytes file);
  BundleContents(const BundleContents&) = delete;

  /// The entry with that path in any letter case, or null.
  const Entry* Find(std::string_view path) const;
  /// Throws when the entry is damaged.
  static Bytes Unpack(const Entry& entry);

  Bytes bytes;
  std::string name;
  /// By lower-case path.
  StringMap<Entry> entries;
};

}  // namespace quorvel
