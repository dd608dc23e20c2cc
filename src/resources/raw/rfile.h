#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"
#include "foundation/raw_bytes.h"

namespace quorvel {

class RFileBundle;
class ZipReader;

namespace files {
class File;
}

/// One raw file in memory. Files of ordinary size all borrow one buffer, which holds the one that was read last.
/// Main thread only.
class RFile : public Object {
 public:
  static constexpr int32_t STATIC_READ_BUFFER_SIZE = 5 * 1024 * 1024;
  /// The largest deflated entry that is read, in bytes after inflating.
  static constexpr int32_t kMaxInflatedSize = 109'576'192;

  /// Reads an entry of a pack; none without a bundle or an entry. A damaged entry throws.
  static Ref<RFile> Create(std::string name, const Ref<RFileBundle>& bundle, int32_t entryIndex);
  /// Reads a loose file, for the development loaders.
  static Ref<RFile> EditorCreate(std::string name, const files::File& stream);
  /// Reads an entry of `archive` as a file made, read and destroyed at once would, without making one: small entries
  /// land in the shared buffer, which then has no holder. None when it cannot be read whole. A damaged entry throws.
  static std::optional<RawBytes> ReadOnce(const ZipReader& archive, int32_t entryIndex, std::string_view name);
  /// Drops the file's bytes.
  static void Destroy(const Ref<RFile>& file);

  RFile(std::string name, Weak<RFileBundle> bundle, int32_t entryIndex);
  ~RFile() override { DropBuffer(); }

  const std::string& Name() const { return _name; }
  Ref<RFileBundle> Package() const { return _pkg.Lock(); }
  int32_t EntryIndex() const { return _entryIndex; }
  /// How many bytes at the start of the buffer are the file's; -1 until it is read.
  int32_t NumBytesToRead() const { return _numBytesToRead; }
  bool Loaded() const { return _buffer != nullptr; }
  /// The buffer as it stands, or null. Logs an error when another file's bytes have replaced this one's.
  std::shared_ptr<const Bytes> Buffer() const;
  /// Always null.
  std::shared_ptr<const Bytes> RawData() const { return nullptr; }
  /// The file's own bytes, read again when another file has taken the shared buffer; none when they cannot be had.
  std::optional<RawBytes> Contents();

  /// Reads the entry again when the buffer is gone.
  void Load();
  /// Reads this file's entry from `archive`, if `caller` is the bundle it came from. A damaged entry throws.
  void SetBuffer(const ZipReader& archive, const RFileBundle& caller);
  void EditorUnload() { DropBuffer(); }

 private:
  /// A buffer and how many bytes at its start were read.
  struct Filled {
    std::shared_ptr<Bytes> buffer;
    int32_t count = 0;
  };

  bool IsOverwritten() const;
  void DropBuffer();
  /// Takes what was read; a file that fills the shared buffer becomes its holder.
  void Keep(const Filled& filled);
  /// Fills the shared buffer or, for a larger size, a buffer of its own. The shared buffer has no holder after it.
  template <class Read>
  static Filled StreamToBuffer(std::string_view name, uint64_t size, Read read);
  /// None for an entry that is too large to read.
  static std::optional<Filled> ReadEntry(const ZipReader& archive, int32_t entryIndex, std::string_view name);
  static std::optional<Filled> InflateLargeEntry(const ZipReader& archive, int32_t entryIndex);

  static inline const RFile* _s_bufferHolder = nullptr;

  std::string _name;
  Weak<RFileBundle> _pkg;
  int32_t _entryIndex = -1;
  std::shared_ptr<Bytes> _buffer;
  int32_t _numBytesToRead = -1;
};

void DescribeRFile(reflect::Registry& types);

}  // namespace quorvel
