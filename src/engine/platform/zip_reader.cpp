#include "engine/platform/zip_reader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/platform/inflater.h"
#include "engine/platform/zip_format.h"

namespace quorvel {
namespace {

/// Deflate cannot make bytes fewer by more than this, so a larger stated size is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;
/// Packed entries up to this size go through a buffer that each thread keeps.
constexpr size_t kScratchSize = 1 << 20;
constexpr size_t kStreamInputSize = 128 * 1024;

struct DirectoryPlace {
  uint64_t count = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
};

DirectoryPlace ReadWideEnd(const files::File& file, ByteReader locator) {
  locator.Skip(4);
  const Bytes record = file.ReadRange(locator.Read<int64_t>(), zip::kWideEndSize);
  ByteReader reader(record);
  if (reader.Read<uint32_t>() != zip::kWideEnd) Fail<FormatFailure>("the zip64 end record is missing");
  reader.Seek(32);
  return reader.Read<DirectoryPlace>();
}

/// The end record is followed only by a comment, so it is looked for from the back.
DirectoryPlace FindDirectory(const files::File& file) {
  const int64_t length = std::min<int64_t>(file.Size(), zip::kWideEndLocatorSize + zip::kEndSize + UINT16_MAX);
  const Bytes tail = file.ReadRange(file.Size() - length, length);
  ByteReader reader(tail);
  for (int64_t at = length - static_cast<int64_t>(zip::kEndSize); at >= 0; --at) {
    reader.Seek(at);
    if (reader.Read<uint32_t>() != zip::kEnd) continue;
    reader.Skip(6);
    const DirectoryPlace place{reader.Read<uint16_t>(), reader.Read<uint32_t>(), reader.Read<uint32_t>()};
    if (const size_t comment = reader.Read<uint16_t>(); comment > reader.Remaining()) continue;
    if (at < static_cast<int64_t>(zip::kWideEndLocatorSize)) return place;
    reader.Seek(at - zip::kWideEndLocatorSize);
    return reader.Read<uint32_t>() == zip::kWideEndLocator ? ReadWideEnd(file, reader) : place;
  }
  Fail<FormatFailure>("it has no end record");
}

void ReadWideValues(ByteReader extra, ZipEntryInfo& entry) {
  while (extra.Remaining() >= 4) {
    const auto id = extra.Read<uint16_t>();
    const size_t size = extra.Read<uint16_t>();
    ByteReader field(extra.ReadBytes(std::min(size, extra.Remaining())));
    if (id != zip::kWideField) continue;
    for (uint64_t* value : {&entry.size, &entry.packedSize, &entry.offset}) {
      if (*value == UINT32_MAX) *value = field.Read<uint64_t>();
    }
  }
}

ZipEntryInfo ReadEntryInfo(ByteReader& reader) {
  if (reader.Read<uint32_t>() != zip::kDirectoryHeader) Fail<FormatFailure>("its directory is damaged");
  ZipEntryInfo entry;
  reader.Skip(4);
  entry.encrypted = reader.Read<uint16_t>() & zip::kEncryptedFlag;
  entry.method = reader.Read<uint16_t>();
  reader.Skip(4);
  entry.crc = reader.Read<uint32_t>();
  entry.packedSize = reader.Read<uint32_t>();
  entry.size = reader.Read<uint32_t>();
  const auto [nameSize, extraSize, commentSize] = reader.Read<std::array<uint16_t, 3>>();
  reader.Skip(8);
  entry.offset = reader.Read<uint32_t>();
  entry.name = AsText(reader.ReadBytes(nameSize));
  ReadWideValues(ByteReader(reader.ReadBytes(extraSize)), entry);
  reader.Skip(commentSize);
  return entry;
}

uint32_t AddToCrc(uint32_t crc, ByteView bytes) {
  return bytes.empty() ? crc : libdeflate_crc32(crc, bytes.data(), bytes.size());
}

}  // namespace

struct ZipReader::State {
  explicit State(files::File opened) : file(std::move(opened)), fileSize(file.Size()) {}

  void ReadDirectory() {
    const DirectoryPlace place = FindDirectory(file);
    directory = file.ReadRange(static_cast<int64_t>(place.offset), static_cast<int64_t>(place.size));
    ByteReader reader(directory);
    entries.resize(reader.CheckCount(static_cast<int64_t>(place.count), zip::kDirectoryHeaderSize));
    for (ZipEntryInfo& entry : entries) entry = ReadEntryInfo(reader);
  }

  [[noreturn]] void FailEntry(const ZipEntryInfo& entry, std::string_view problem) const {
    Fail<FormatFailure>("Entry {} of {} {}", entry.name, file.Path(), problem);
  }

  /// The entry, once it is known that its sizes can be trusted with an allocation.
  const ZipEntryInfo& Readable(size_t index) const {
    const ZipEntryInfo& entry = At(entries, static_cast<int64_t>(index));
    if (entry.encrypted) FailEntry(entry, "is encrypted");
    if (entry.method != zip::kStored && !entry.IsDeflated()) FailEntry(entry, "is packed in an unknown way");
    if (entry.offset > fileSize || entry.packedSize > fileSize - entry.offset) FailEntry(entry, "lies outside it");
    if (entry.IsDeflated() ? entry.size / kMaxDeflateRatio > entry.packedSize : entry.size != entry.packedSize) {
      FailEntry(entry, "has an impossible size");
    }
    return entry;
  }

  void ReadExactly(const ZipEntryInfo& entry, uint64_t offset, std::span<uint8_t> into) const {
    if (file.ReadAt(static_cast<int64_t>(offset), into) != into.size()) FailEntry(entry, "ends early");
  }

  uint64_t DataOffset(const ZipEntryInfo& entry) const {
    std::array<uint8_t, zip::kLocalHeaderSize> header;
    ReadExactly(entry, entry.offset, header);
    return entry.offset + DataStart(entry, header);
  }

  /// Where the data start, counted from the local header, which `bytes` begin with.
  uint64_t DataStart(const ZipEntryInfo& entry, std::span<const uint8_t> bytes) const {
    if (bytes.size() < zip::kLocalHeaderSize) FailEntry(entry, "ends early");
    ByteReader reader(bytes.first(zip::kLocalHeaderSize));
    if (reader.Read<uint32_t>() != zip::kLocalHeader) FailEntry(entry, "has no header");
    reader.Seek(26);
    const auto [nameSize, extraSize] = reader.Read<std::array<uint16_t, 2>>();
    return zip::kLocalHeaderSize + nameSize + extraSize;
  }

  /// The packed data of a deflated entry, read with its local header in one call where the header's name and extra
  /// field are as long as the directory's name and `kExtraRoom`, as they almost always are.
  std::span<const uint8_t> ReadPacked(const ZipEntryInfo& entry, Bytes& buffer) const {
    static constexpr uint64_t kExtraRoom = 64;
    const uint64_t guess =
        std::min(zip::kLocalHeaderSize + entry.name.size() + kExtraRoom + entry.packedSize, fileSize - entry.offset);
    const std::span<const uint8_t> got = ReadAhead(entry.offset, guess, buffer);
    const uint64_t start = DataStart(entry, got);
    if (start <= got.size() && entry.packedSize <= got.size() - start) {
      ReadUpTo(entry.offset + start + entry.packedSize);
      return got.subspan(start, entry.packedSize);
    }
    if (buffer.size() < entry.packedSize) buffer.resize(entry.packedSize);
    ReadExactly(entry, entry.offset + start, std::span(buffer).first(entry.packedSize));
    return std::span(buffer).first(entry.packedSize);
  }

  /// Up to `count` bytes at `offset`, fewer where the file has shrunk since it was opened. Entries read in the pack's
  /// order come out of a window that each thread reads ahead for the last reader it read from, so a run of small
  /// entries costs one call for many; any other read takes only the bytes asked for. The window holds the bytes as
  /// they were read, each entry's CRC is checked on them, and nothing past the size the pack had when it was opened
  /// is read.
  std::span<const uint8_t> ReadAhead(uint64_t offset, uint64_t count, Bytes& buffer) const {
    Window& window = ThisThreadsWindow();
    if (window.reader == serial && offset >= window.start && offset - window.start <= window.held &&
        count <= window.held - (offset - window.start)) {
      return std::span(window.bytes).subspan(offset - window.start, count);
    }
    const bool inOrder = window.reader == serial && offset >= window.end && offset - window.end <= kOrderGap;
    if (!inOrder || count > kWindowSize / 4) {
      window.reader = 0;
      if (buffer.size() < count) buffer.resize(count);
      return std::span(buffer).first(file.ReadAt(static_cast<int64_t>(offset), std::span(buffer).first(count)));
    }
    if (window.bytes.size() < kWindowSize) window.bytes.resize(kWindowSize);
    const uint64_t length = std::min<uint64_t>(kWindowSize, fileSize - offset);
    window.held = file.ReadAt(static_cast<int64_t>(offset), std::span(window.bytes).first(length));
    window.start = offset;
    return std::span(window.bytes).first(std::min<uint64_t>(count, window.held));
  }

  /// Notes that this thread's last read from this reader ended at `end`.
  void ReadUpTo(uint64_t end) const {
    Window& window = ThisThreadsWindow();
    if (window.reader != serial) window = {.reader = serial, .bytes = std::move(window.bytes)};
    window.end = end;
  }

  /// A window reads this far ahead.
  static constexpr size_t kWindowSize = 256 * 1024;
  /// An entry that starts at most this far after the end of the one before is read in order (a data descriptor may
  /// lie between them).
  static constexpr uint64_t kOrderGap = 64;

  struct Window {
    /// The serial number of the reader that the bytes are from; 0 for none.
    uint64_t reader = 0;
    /// Where the bytes lie in the file, and how many there are.
    uint64_t start = 0;
    uint64_t held = 0;
    /// Where the last entry read ended.
    uint64_t end = 0;
    Bytes bytes;
  };
  static Window& ThisThreadsWindow() {
    thread_local Window window;
    return window;
  }
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }

  /// Tells this reader's window from that of a reader before it at the same address.
  const uint64_t serial = NextSerial();
  files::File file;
  uint64_t fileSize;
  Bytes directory;
  std::vector<ZipEntryInfo> entries;
  std::once_flag namesIndexed;
  std::unordered_map<std::string_view, int32_t> indexOfName;
};

ZipReader::ZipReader(const std::string& path) : ZipReader(files::File(path)) {}

ZipReader::ZipReader(files::File file) : _state(std::make_unique<State>(std::move(file))) {
  try {
    _state->ReadDirectory();
  } catch (const Failure& failure) {
    Fail<FormatFailure>("{} is not a zip archive: {}", Path(), failure.what());
  }
}

ZipReader::~ZipReader() = default;

const std::string& ZipReader::Path() const { return _state->file.Path(); }

std::span<const ZipEntryInfo> ZipReader::Entries() const { return _state->entries; }

int32_t ZipReader::Find(std::string_view name) const {
  auto& indexOfName = _state->indexOfName;
  std::call_once(_state->namesIndexed, [&] {
    indexOfName.reserve(Entries().size());
    for (int32_t index = 0; const ZipEntryInfo& entry : Entries()) indexOfName.emplace(entry.name, index++);
  });
  const auto found = indexOfName.find(name);
  return found == indexOfName.end() ? -1 : found->second;
}

size_t ZipReader::Read(size_t index, std::span<uint8_t> into) const {
  const ZipEntryInfo& entry = _state->Readable(index);
  if (into.size() < entry.size) Fail<RangeFailure>("Entry {} does not fit {} bytes", entry.name, into.size());
  into = into.first(entry.size);
  if (entry.IsDeflated()) {
    thread_local Bytes scratch;
    Bytes large;
    Bytes& buffer = entry.packedSize <= kScratchSize ? scratch : large;
    if (!Inflater::ForThisThread().Inflate(_state->ReadPacked(entry, buffer), into))
      _state->FailEntry(entry, "is damaged");
  } else {
    _state->ReadExactly(entry, _state->DataOffset(entry), into);
  }
  if (AddToCrc(0, into) != entry.crc) _state->FailEntry(entry, "fails its CRC");
  return into.size();
}

std::vector<uint8_t> ZipReader::Read(size_t index) const {
  const ZipEntryInfo& entry = _state->Readable(index);
  if (entry.size > kMostInMemory) {
    Fail<RangeFailure>("Entry {} of {} holds {} bytes, more than a read into memory takes", entry.name, Path(),
                       entry.size);
  }
  Bytes bytes(entry.size);
  Read(index, bytes);
  return bytes;
}

std::vector<uint8_t> ZipReader::ReadPacked(size_t index) const {
  const ZipEntryInfo& entry = _state->Readable(index);
  Bytes bytes(entry.packedSize);
  _state->ReadExactly(entry, _state->DataOffset(entry), bytes);
  return bytes;
}

struct ZipEntryStream::State {
  State(const ZipReader::State& from, size_t index)
      : archive(from), entry(from.Readable(index)), offset(from.DataOffset(entry)), end(offset + entry.packedSize) {
    if (!entry.IsDeflated()) return;
    input.resize(std::min<uint64_t>(entry.packedSize, kStreamInputSize));
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK) archive.FailEntry(entry, "cannot be inflated");
  }
  ~State() {
    if (entry.IsDeflated()) inflateEnd(&inflater);
  }

  void ReadPacked(std::span<uint8_t> into) {
    archive.ReadExactly(entry, offset, into);
    offset += into.size();
  }

  void ReadInflated(std::span<uint8_t> into) {
    while (!into.empty()) {
      if (inflater.avail_in == 0) {
        inflater.next_in = input.data();
        inflater.avail_in = static_cast<uInt>(std::min<uint64_t>(input.size(), end - offset));
        ReadPacked({inflater.next_in, inflater.avail_in});
      }
      inflater.next_out = into.data();
      inflater.avail_out = static_cast<uInt>(std::min<size_t>(into.size(), UINT32_MAX));
      const int result = inflate(&inflater, Z_NO_FLUSH);
      into = into.subspan(inflater.next_out - into.data());
      if (result != Z_OK && !(result == Z_STREAM_END && into.empty())) archive.FailEntry(entry, "is damaged");
    }
  }

  const ZipReader::State& archive;
  const ZipEntryInfo& entry;
  uint64_t offset;
  uint64_t end;
  uint64_t delivered = 0;
  uint32_t crc = 0;
  Bytes input;
  z_stream inflater{};
};

ZipEntryStream::ZipEntryStream(const ZipReader& archive, size_t index)
    : _state(std::make_unique<State>(*archive._state, index)) {}

ZipEntryStream::ZipEntryStream(ZipEntryStream&&) noexcept = default;

ZipEntryStream::~ZipEntryStream() = default;

size_t ZipEntryStream::Read(std::span<uint8_t> into) {
  State& state = Require(_state);
  const ZipEntryInfo& entry = state.entry;
  into = into.first(std::min<uint64_t>(into.size(), entry.size - state.delivered));
  entry.IsDeflated() ? state.ReadInflated(into) : state.ReadPacked(into);
  state.crc = AddToCrc(state.crc, into);
  state.delivered += into.size();
  if (state.delivered == entry.size && state.crc != entry.crc) state.archive.FailEntry(entry, "fails its CRC");
  return into.size();
}

}  // namespace quorvel
