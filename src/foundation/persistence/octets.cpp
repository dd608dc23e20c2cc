#include "foundation/persistence/octets.h"

#include "engine/base/text/text.h"

namespace quorvel {
namespace {

std::string WellFormed(std::string_view bytes) { return text::FromUtf16(text::ToUtf16(bytes)); }

}  // namespace

void IOctetsWriter::Write(char16_t character) {
  if (character >= 0xD800 && character <= 0xDFFF) Fail<RangeFailure>("A lone surrogate cannot be written");
  Put(AsBytes(text::FromUtf16({&character, 1})));
}

void IOctetsWriter::Write(std::string_view text) {
  if (text.empty()) return Write(int32_t{0});
  if (WellFormed(text) != text) Fail<RangeFailure>("Malformed text cannot be written");
  ByteWriter record;
  record.WriteString(text);
  const MarshalScope scope(*this);
  Put(record.Data());
}

std::string IOctetsReader::ReadString() {
  const MarshalScope scope(*this);
  return scope.size == 0 ? "" : WellFormed(Source().ReadString());
}

Bytes IOctetsReader::ReadBytes(int count) {
  const ByteView bytes = Source().ReadBytes(std::min<int64_t>(count, Source().Remaining()));
  return {bytes.begin(), bytes.end()};
}

void IOctetsReader::Read(char16_t& character) {
  const uint8_t lead = ReadByte();
  if (lead >= 0xF0) Fail<FormatFailure>("The stored character does not fit 16 bits");
  const int following = lead < 0xC2 ? 0 : lead < 0xE0 ? 1 : 2;
  character = text::ToUtf16(static_cast<char>(lead) + Source().ReadText(following)).front();
}

void OctetsWriter::Seek(int64_t pos) {
  if (static_cast<uint64_t>(pos) > _bytes.size()) FailIndex(pos, _bytes.size());
  _position = pos;
}

void OctetsWriter::Put(ByteView bytes) {
  _bytes.resize(std::max(_bytes.size(), _position + bytes.size()));
  std::ranges::copy(bytes, _bytes.data() + _position);
  _position += bytes.size();
}

void MarshalScope::Dispose() {
  IOctetsWriter* writer = std::exchange(_writer, nullptr);
  if (!writer) return;
  const int64_t end = writer->Position();
  writer->Seek(_beginPos);
  writer->Write(static_cast<int32_t>(end - _beginPos));
  writer->Seek(end);
}

}  // namespace quorvel
