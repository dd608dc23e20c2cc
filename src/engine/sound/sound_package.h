#pragma once

#include "engine/base/bytes.h"
#include "engine/base/ordered_map.h"

namespace quorvel {

/// Banks and sound files in one file; see docs/formats/sound.md.
struct SoundPackage {
  /// Throws when the file is damaged.
  static SoundPackage Read(ByteView file);
  Bytes Write() const;

  StringMap<Bytes> files;
};

}  // namespace quorvel
