/*
 * Stores records as nested blocks, where a header of size, version and type id comes before the
 * fields. Reading notes where the block begins, reads what the record knows and then seeks to the
 * stored end, so surplus fields are skipped. Writing puts out the header and body first and
 * patches the size in afterwards.
 */
#include "cutscene/core/records/stream_data.h"

#include "engine/base/log.h"

namespace quorvel::cinema {

void ReadValue(ByteReader& reader, std::string& value) { value = reader.ReadString(); }

void ReadValue(ByteReader& reader, Quat& value) {
  const Vec4 stored = reader.Read<Vec4>();
  value = MakeQuat(stored.x, stored.y, stored.z, stored.w);
}

// Stored files have alpha first and red last.
void ReadValue(ByteReader& reader, Color& value) {
  const Vec4 stored = reader.Read<Vec4>();
  value = {stored.w, stored.z, stored.y, stored.x};
}

void WriteValue(ByteWriter& writer, const std::string& value) { writer.WriteString(value); }
void WriteValue(ByteWriter& writer, const Quat& value) { writer.Write<Vec4>({value.x, value.y, value.z, value.w}); }
void WriteValue(ByteWriter& writer, const Color& value) { writer.Write<Vec4>({value.a, value.b, value.g, value.r}); }

void StreamDataBase::Read(ByteReader& reader) {
  // Component records may hold themselves, so a file could otherwise exhaust the stack.
  constexpr int kMaxDepth = 32;
  // Counts the blocks open on this thread, so the 33rd nested one fails. The guard is set before
  // the check, which restores the count also when the failure is thrown.
  static thread_local int depth = 0;
  ++depth;
  const ScopeExit leave([] { --depth; });
  if (depth > kMaxDepth) Fail<FormatFailure>("cutscene blocks are nested too deeply");

  PreRead(reader);
  OnRead(reader);
  AfterRead(reader);
}

void StreamDataBase::Write(ByteWriter& writer) {
  PreWrite(writer);
  OnWrite(writer);
  AfterWrite(writer);
}

void StreamDataBase::OnRead(ByteReader& reader) {
  ReadValue(reader, mBlockSize);
  ReadValue(reader, mBlockVer);
  ReadValue(reader, mTypeId);
  // A size below the header would seek back over what was read, so a list could read one block over and over.
  if (mBlockSize < kHeaderSize) Fail<FormatFailure>("a block of {} bytes is smaller than its header", mBlockSize);
}

void StreamDataBase::OnWrite(ByteWriter& writer) {
  // Only holds the place: the final size is known once the body is written, and WriteBlockSize
  // then overwrites these four bytes.
  writer.Write<int32_t>(mBlockSize);
  writer.Write<int16_t>(kVersion);
  writer.Write<int32_t>(TypeId());
}

void StreamDataBase::GotoBlockEnd(ByteReader& reader) const {
  // A block at 100 with size 50 ends at 150; if the data stops at 120, the reader is left at 120.
  reader.Seek(std::clamp<int64_t>(mBlockBeg + mBlockSize, 0, reader.Size()));
}

void StreamDataBase::WriteBlockSize(ByteWriter& writer) {
  // The size counts the header too: a block begun at 40 in a writer now 75 bytes long stores 35.
  mBlockSize = static_cast<int32_t>(writer.Size() - mBlockBeg);
  writer.WriteAt<int32_t>(mBlockBeg, mBlockSize);
}

int StreamDataBase::ReadListCount(ByteReader& reader) {
  const int count = reader.Read<int32_t>();
  if (count < 0) Fail<FormatFailure>("a list has {} items", count);
  return count;
}

int StreamDataBase::ReadCountWithin(ByteReader& reader, int64_t minItemSize) const {
  const int count = reader.Read<int32_t>();
  if (count > 0 && count * minItemSize > BytesLeft(reader))
    Fail<FormatFailure>("a list of {} items overruns its block", count);
  return count;
}

void StreamDataBase::ReportUnknownType(int typeId) {
  Log::Error("错误的属性数据类型 {:X}", static_cast<uint32_t>(typeId));
}

}  // namespace quorvel::cinema
