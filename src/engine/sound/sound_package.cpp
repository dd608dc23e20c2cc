/*
 * Converts sound packages to and from bytes: the magic text, a file count, then each file's name,
 * size and bytes.
 */
#include "engine/sound/sound_package.h"

namespace quorvel {
namespace {

constexpr std::string_view kMagic = "QSND";

}  // namespace

SoundPackage SoundPackage::Read(ByteView file) {
  ByteReader reader(file);
  if (reader.ReadText(kMagic.size()) != kMagic) Fail<FormatFailure>("not a sound package");
  SoundPackage package;
  for (int left = reader.ReadCount(); left > 0; --left) {
    // Read in a statement of its own, since C++ leaves the order of arguments open and the name
    // comes before the bytes.
    const std::string name = reader.ReadString();
    package.files.Add(name, reader.ReadArray<uint8_t>(reader.ReadCount()));
  }
  return package;
}

Bytes SoundPackage::Write() const {
  ByteWriter writer;
  writer.WriteText(kMagic);
  writer.WriteCount(files.size());
  for (const auto& [name, bytes] : files) {
    writer.WriteString(name);
    writer.WriteCount(bytes.size());
    writer.WriteBytes(bytes);
  }
  return writer.Take();
}

}  // namespace quorvel
