/*
 * Defines the byte layout of a bundle, for both reading and writing: signature, version, name and
 * entry count, then for each entry its path, full size, checksum and stored bytes. Parsing leaves
 * the entries packed, and Unpack inflates and verifies one when it is wanted. ToBytes writes the
 * fields in the order in which the constructor reads them, so the two have to change together.
 */
#include "engine/assets/bundle_format.h"

#include <libdeflate.h>

#include "engine/assets/bundle.h"
#include "engine/base/files.h"
#include "engine/base/text/text.h"
#include "engine/platform/inflater.h"

namespace quorvel {
namespace {

constexpr std::string_view kSignature = "QVBUNDLE";
constexpr uint32_t kVersion = 1;
constexpr size_t kSmallestEntry = 13;
/// No deflate stream grows by more than this.
constexpr uint64_t kMaxExpansion = 1032;
constexpr int kDeflateLevel = 6;

// Zero is also the CRC-32 of no bytes; the test avoids handing over the data pointer of an empty
// view, which may be null.
uint32_t Checksum(ByteView bytes) { return bytes.empty() ? 0 : libdeflate_crc32(0, bytes.data(), bytes.size()); }

/// The deflated bytes, or the bytes themselves when deflating gains nothing.
Bytes Pack(const Bytes& bytes) {
  // A single byte cannot get shorter, and for empty input the size below would wrap around.
  if (bytes.size() < 2) return bytes;
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(kDeflateLevel), &libdeflate_free_compressor);
  // One byte short on purpose: libdeflate returns 0 when the output does not fit. For 100 bytes
  // the buffer has 99, so a result of 100 or more comes back empty and the original is stored.
  Bytes packed(bytes.size() - 1);
  packed.resize(
      libdeflate_deflate_compress(&Require(compressor), bytes.data(), bytes.size(), packed.data(), packed.size()));
  return packed.empty() ? bytes : packed;
}

}  // namespace

BundleContents::BundleContents(Bytes file) : bytes(std::move(file)) {
  // Reads from the member, not the parameter, since the `stored` views point into it for as long
  // as the contents live.
  ByteReader reader(bytes);
  if (reader.ReadText(kSignature.size()) != kSignature) Fail<FormatFailure>("not a bundle");
  if (const auto version = reader.Read<uint32_t>(); version != kVersion) {
    Fail<FormatFailure>("unknown bundle version {}", version);
  }
  name = reader.ReadString();
  for (int left = reader.ReadCount(kSmallestEntry); left > 0; --left) {
    Entry entry;
    entry.path = reader.ReadString();
    entry.size = reader.Read<uint32_t>();
    entry.checksum = reader.Read<uint32_t>();
    entry.stored = reader.ReadBytes(reader.ReadCount());
    // Bounds the buffer that Unpack allocates from this field. Ten stored bytes may claim 10 to
    // 10320, and no stored bytes may claim only 0. The product is 64 bits wide, so it does not
    // wrap.
    if (entry.size < entry.stored.size() || entry.size > entry.stored.size() * kMaxExpansion) {
      Fail<FormatFailure>("{} has an impossible size", entry.path);
    }
    // Taken before the entry is moved from in the next call.
    const std::string key = text::ToLower(entry.path);
    entries.Add(key, std::move(entry));
  }
}

const BundleContents::Entry* BundleContents::Find(std::string_view path) const {
  return entries.Find(text::ToLower(path));
}

Bytes BundleContents::Unpack(const Entry& entry) {
  Bytes unpacked(entry.size);
  bool whole = true;
  // Equal sizes mean that the bytes are stored as they are, because Pack keeps a deflated form
  // only when it is shorter.
  if (entry.stored.size() == entry.size) {
    std::ranges::copy(entry.stored, unpacked.begin());
  } else {
    whole = Inflater::ForThisThread().Inflate(entry.stored, unpacked);
  }
  // The checksum covers the unpacked bytes, so it also catches damage in entries that were stored
  // without deflating.
  if (!whole || Checksum(unpacked) != entry.checksum) Fail<FormatFailure>("{} is damaged", entry.path);
  return unpacked;
}

void BundleWriter::Add(std::string_view path, ByteView bytes) {
  // The key is in lower case, so "UI/Logo.png" collides with "ui/logo.png". On a collision the
  // earlier file stays as it was.
  if (!_files.try_emplace(text::ToLower(path), File{std::string(path), {bytes.begin(), bytes.end()}}).second) {
    Fail<KeyFailure>("The bundle {} has {} already", _name, path);
  }
}

void BundleWriter::Add(std::string_view path, std::string_view text) { Add(path, AsBytes(text)); }

Bytes BundleWriter::ToBytes() const {
  ByteWriter writer;
  writer.WriteText(kSignature);
  writer.Write<uint32_t>(kVersion);
  writer.WriteString(_name);
  writer.WriteCount(_files.size());
  // The map is sorted by lower-case path, which makes the output independent of the order of the
  // Add calls.
  for (const auto& [key, file] : _files) {
    const Bytes stored = Pack(file.bytes);
    writer.WriteString(file.path);
    writer.WriteCount(file.bytes.size());
    writer.Write<uint32_t>(Checksum(file.bytes));
    writer.WriteCount(stored.size());
    writer.WriteBytes(stored);
  }
  return writer.Take();
}

void BundleWriter::Save(std::string_view file) const { files::Write(file, ToBytes()); }

}  // namespace quorvel
