#pragma once

#include "navigation/files/combined_binary.h"

namespace quorvel::nav {

class Chunk;
class ChunkedNavigation;

/// Reads the chunks of a navigation file one at a time.
class ChunkLoader {
 public:
  bool Init(std::string_view path);
  void Release();
  /// None without a file; none and a logged error for a missing or damaged chunk.
  Ref<Chunk> LoadChunk(uint32_t chunkIndex);

  /// `count` little-endian words from the start of `bytes`, copied in one block; throws when they are fewer.
  static std::vector<uint32_t> ToUintBuffer(uint32_t count, ByteView bytes);

 private:
  Bytes _cacheBytes = Bytes(1024);
  std::optional<CombiendBinary::CombinedBinaryReader> _reader;
};

struct ChunkSaver {
  /// Loads what is not in memory yet. False when a chunk had to be left out, or the file cannot be written.
  static bool SaveAllChunks(ChunkedNavigation& navigation, std::string_view path);
};

/// A whole navigation as one buffer. Failures are logged.
std::optional<Bytes> ToFlatBuffers(ChunkedNavigation& navigation);
void FromFlatBuffers(ChunkedNavigation& navigation, ByteView bytes);

}  // namespace quorvel::nav
