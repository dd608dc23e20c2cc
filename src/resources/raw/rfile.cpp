#include "resources/raw/rfile.h"

#include "engine/base/lifetime/global.h"
#include "engine/platform/zip_reader.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "resources/pools/data_buffer_pool.h"
#include "resources/raw/rfile_bundle.h"

namespace quorvel {
namespace {

constexpr std::string_view _rfileButterPoolName = "__rfile_butter_pool__";

struct SharedBuffer {
  std::shared_ptr<Bytes> _s_readbuffer = std::make_shared<Bytes>(RFile::STATIC_READ_BUFFER_SIZE);
};

const std::shared_ptr<Bytes>& ReadBuffer() { return Global<SharedBuffer>()._s_readbuffer; }

}  // namespace

template <class Read>
RFile::Filled RFile::StreamToBuffer(std::string_view name, uint64_t size, Read read) {
  if (size > INT32_MAX) Fail<RangeFailure>("{} is too large to read", name);
  const bool isShared = size <= STATIC_READ_BUFFER_SIZE;
  std::shared_ptr<Bytes> buffer = isShared ? ReadBuffer() : std::make_shared<Bytes>(size);
  // Even a read that fails spoils the bytes of the file before.
  if (isShared) _s_bufferHolder = nullptr;
  const auto count = static_cast<int32_t>(read(std::span(*buffer)));
  return {std::move(buffer), count};
}

// The stated size is believed only once that many bytes have come, so until then they lie in borrowed buffers.
std::optional<RFile::Filled> RFile::InflateLargeEntry(const ZipReader& archive, int32_t entryIndex) {
  // An entry's stream ends at its stated size, so this refuses, before any chunk is borrowed, what would fill them all.
  if (archive.Entries()[entryIndex].size > kMaxInflatedSize) {
    Console::Error::WriteLine("one single file's size more then 100M???");
    return std::nullopt;
  }
  DataBufferPoolManager& pool = DataBufferPoolManager::Instance();
  std::vector<Ref<DataBuffer>> chunks;
  const ScopeExit giveBack([&] {
    for (const Ref<DataBuffer>& chunk : chunks) pool.Recycle(chunk, _rfileButterPoolName);
  });

  _s_bufferHolder = nullptr;
  ZipEntryStream stream = archive.Open(entryIndex);
  size_t total = stream.Read(*ReadBuffer());
  while (const size_t count = stream.Read(chunks.emplace_back(pool.Reuse(_rfileButterPoolName))->buffer)) {
    total += count;
  }

  auto whole = std::make_shared<Bytes>();
  whole->reserve(total);
  const auto append = [&](const Bytes& piece) {
    whole->insert(whole->end(), piece.begin(), piece.begin() + std::min(piece.size(), total - whole->size()));
  };
  append(*ReadBuffer());
  for (const Ref<DataBuffer>& chunk : chunks) append(chunk->buffer);
  return Filled{std::move(whole), static_cast<int32_t>(total)};
}

std::optional<RFile::Filled> RFile::ReadEntry(const ZipReader& archive, int32_t entryIndex, std::string_view name) {
  const ZipEntryInfo& entry = At(archive.Entries(), entryIndex);
  if (entry.IsDeflated() && entry.size >= STATIC_READ_BUFFER_SIZE) return InflateLargeEntry(archive, entryIndex);
  if (entry.size > STATIC_READ_BUFFER_SIZE && entry.size > static_cast<uint64_t>(files::Size(archive.Path()))) {
    Fail<FormatFailure>("Entry {} is larger than its pack {}", name, archive.Path());
  }
  return StreamToBuffer(name, entry.size, [&](std::span<uint8_t> into) { return archive.Read(entryIndex, into); });
}

void RFile::Keep(const Filled& filled) {
  _numBytesToRead = filled.count;
  _buffer = filled.buffer;
  if (_buffer == ReadBuffer()) _s_bufferHolder = this;
}

RFile::RFile(std::string name, Weak<RFileBundle> bundle, int32_t entryIndex)
    : _name(std::move(name)), _pkg(bundle), _entryIndex(entryIndex) {}

Ref<RFile> RFile::Create(std::string name, const Ref<RFileBundle>& bundle, int32_t entryIndex) {
  if (!bundle || entryIndex == -1) return nullptr;
  const auto file = MakeRef<RFile>(std::move(name), bundle, entryIndex);
  bundle->LoadRFile(*file);
  return file;
}

Ref<RFile> RFile::EditorCreate(std::string name, const files::File& stream) {
  const auto file = MakeRef<RFile>(std::move(name), nullptr, -1);
  file->Keep(
      StreamToBuffer(file->_name, stream.Size(), [&](std::span<uint8_t> into) { return stream.ReadAt(0, into); }));
  return file;
}

std::optional<RawBytes> RFile::ReadOnce(const ZipReader& archive, int32_t entryIndex, std::string_view name) {
  std::optional<Filled> filled = ReadEntry(archive, entryIndex, name);
  if (!filled) return std::nullopt;
  return RawBytes{std::move(filled->buffer), filled->count};
}

void RFile::Destroy(const Ref<RFile>& file) {
  if (file) file->DropBuffer();
}

void RFile::DropBuffer() {
  _buffer.reset();
  if (_s_bufferHolder == this) _s_bufferHolder = nullptr;
}

bool RFile::IsOverwritten() const { return _buffer && _s_bufferHolder != this && _buffer == ReadBuffer(); }

std::shared_ptr<const Bytes> RFile::Buffer() const {
  if (IsOverwritten()) Log::Error("buffer holder error");
  return _buffer;
}

std::optional<RawBytes> RFile::Contents() {
  if (IsOverwritten()) {
    DropBuffer();
    Load();
  }
  if (!Loaded()) return std::nullopt;
  return RawBytes{_buffer, _numBytesToRead};
}

void RFile::Load() {
  const Ref<RFileBundle> bundle = Package();
  if (Loaded() || !bundle) return;
  // An update of the pack may have moved the entry.
  _entryIndex = bundle->GetEntryIndex(_name);
  bundle->LoadRFile(*this);
}

void RFile::SetBuffer(const ZipReader& archive, const RFileBundle& caller) {
  if (_entryIndex == -1 || _pkg.Get() != &caller) return;
  DropBuffer();
  if (const std::optional<Filled> filled = ReadEntry(archive, _entryIndex, _name)) Keep(*filled);
}

void DescribeRFile(reflect::Registry& types) {
  types.Class<RFile>("RFile")
      .Property("Name", &RFile::Name)
      .Property("NumBytesToRead", &RFile::NumBytesToRead)
      // Scripts get the file's own bytes, read again when another read has taken the shared buffer, never another's.
      .Property("Buffer", [](RFile& self) {
        const std::optional<RawBytes> bytes = self.Contents();
        return bytes ? std::optional<std::string>(bytes->Text()) : std::nullopt;
      });
}

}  // namespace quorvel
