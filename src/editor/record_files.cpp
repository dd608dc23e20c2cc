/*
 * Turns text into file bytes and back for the record tables. A write goes from Store through
 * Encode to the disk, and a read goes from Fetch through Decode. Encode adds the byte-order mark
 * that its encoding asks for, and Decode lets a mark in the file win over the encoding that the
 * caller names. Both disk paths log an IoFailure and pass it on.
 */
#include "editor/record_files.h"

#include "engine/base/failure.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "foundation/console.h"

namespace quorvel::Framework {
namespace {

bool StartsWith(ByteView bytes, std::initializer_list<uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// Splits one UTF-16 unit into two bytes: U+4E2D becomes 2D 4E, or 4E 2D when `bigEndian` is set.
void AppendUnit(Bytes& bytes, char16_t unit, bool bigEndian) {
  const uint8_t low = static_cast<uint8_t>(unit & 0xFF), high = static_cast<uint8_t>(unit >> 8);
  bytes.push_back(bigEndian ? high : low);
  bytes.push_back(bigEndian ? low : high);
}

}  // namespace

Bytes EditorDataRW::Encode(std::string_view text, Encoding encodeFormat) {
  Bytes bytes;
  switch (encodeFormat) {
    case Encoding::None:
      return ToBytes(text);
    case Encoding::UTF8:
      bytes = {0xEF, 0xBB, 0xBF};
      bytes.insert(bytes.end(), text.begin(), text.end());
      return bytes;
    case Encoding::Unicode:
    case Encoding::BigEndianUnicode: {
      const bool bigEndian = encodeFormat == Encoding::BigEndianUnicode;
      // The mark goes through the same byte order as the text, giving FF FE or FE FF, which are
      // the pairs that Decode looks for.
      AppendUnit(bytes, u'\uFEFF', bigEndian);
      for (const char16_t unit : text::ToUtf16(text)) AppendUnit(bytes, unit, bigEndian);
      return bytes;
    }
  }
  return ToBytes(text);
}

std::string EditorDataRW::Decode(ByteView bytes, Encoding encodeFormat) {
  const bool marked =
      StartsWith(bytes, {0xEF, 0xBB, 0xBF}) || StartsWith(bytes, {0xFF, 0xFE}) || StartsWith(bytes, {0xFE, 0xFF});
  if (marked || encodeFormat == Encoding::None || encodeFormat == Encoding::UTF8) return text::Decode(bytes);
  const bool bigEndian = encodeFormat == Encoding::BigEndianUnicode;
  std::u16string units;
  // Testing `at + 1` drops a lone last byte and makes empty input give empty text: 5 bytes give 2
  // units.
  for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
    units += bigEndian ? static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1])
                       : static_cast<char16_t>(bytes[at + 1] << 8 | bytes[at]);
  }
  return text::FromUtf16(units);
}

void EditorDataRW::Store(std::string_view outPath, std::string_view text, Encoding encodeFormat) {
  try {
    files::Write(outPath, Encode(text, encodeFormat));
  } catch (const IoFailure&) {
    Console::Error::WriteLine("请关闭{0}", outPath);
    Console::Error::WriteTrace(NativeStackTrace());
    throw;
  }
}

std::optional<std::string> EditorDataRW::Fetch(std::string_view path, Encoding encodeFormat) {
  // A missing file gives nullopt, while an empty one gives an empty text.
  if (!files::IsFile(path)) {
    Console::Error::WriteLine("{0}不存在", path);
    return std::nullopt;
  }
  try {
    return Decode(files::Read(path), encodeFormat);
  } catch (const IoFailure&) {
    Console::Error::WriteLine("请关闭{0}", path);
    Console::Error::WriteTrace(NativeStackTrace());
    throw;
  }
}

}  // namespace quorvel::Framework
