/*
 * Reads, writes and compares keys and the values they carry. A key stores its frame and then hands
 * the reader to a value object that must already exist; the value reads the shared flags and curve
 * first and the fields of its kind after them. Writing keeps the same order.
 */
#include "cutscene/core/records/param_data.h"

#include "cutscene/core/tracks/object_maker.h"

namespace quorvel::cinema {

namespace {

// The file's field order, tangents first; CurveKey takes time and value first, so both directions
// reorder by hand.
struct StoredCurveKey {
  float inTangent, outTangent;
  int32_t tangentMode;
  float time, value;
};

}  // namespace

bool ParamData::Equals(const StreamDataBase& other) const {
  const auto* key = dynamic_cast<const ParamData*>(&other);
  return key && mIsBetween == key->mIsBetween && mValidSection == key->mValidSection;
}

void ParamData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  ReadValue(reader, mIsBetween);
  // A count of 0 keeps the curve already held, which for a new value is the line from (0,0) to
  // (1,1).
  if (const int count = reader.Read<int32_t>(); count > 0) {
    mCurve->keys.clear();
    for (const StoredCurveKey& key : reader.ReadArray<StoredCurveKey>(count)) {
      mCurve->keys.push_back({key.time, key.value, key.inTangent, key.outTangent});
    }
  }
  // Versions above the present one have no flags either.
  if (mBlockVer >= 2 && mBlockVer <= 6) ReadValue(reader, mUsedOriginValue);
  // From a version 4 block only the flag above is read, from version 6 both, from version 1
  // neither.
  if (mBlockVer == 6) ReadValue(reader, mValidSection);
}

void ParamData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mIsBetween);
  writer.WriteCount(mCurve->keys.size());
  for (const CurveKey& key : mCurve->keys)
    writer.Write<StoredCurveKey>({key.inTangent, key.outTangent, 0, key.time, key.value});
  WriteValue(writer, mUsedOriginValue);
  WriteValue(writer, mValidSection);
}

void ComponentParamData::SetData(const ParamData& other) {
  // Throws for another kind, which makes the cast below valid.
  ParamKind::SetData(other);
  mDataList = static_cast<const ComponentParamData&>(other).mDataList;
}

bool ComponentParamData::Equals(const StreamDataBase& other) const {
  return ParamKind::Equals(other) && mDataList == static_cast<const ComponentParamData&>(other).mDataList;
}

void ComponentParamData::OnRead(ByteReader& reader) {
  ParamKind::OnRead(reader);
  // Makes a new list, since copies may still share the old one and would change with it.
  mDataList = std::make_shared<List>();
  ReadList(reader, *mDataList, [](int typeId) { return InstalledMaker().MakeParam(typeId); });
}

void ComponentParamData::OnWrite(ByteWriter& writer) {
  ParamKind::OnWrite(writer);
  WriteList(writer, *mDataList);
}

KeyFrameData::KeyFrameData(IParamDataCreator* creator) : mCreator(creator) {
  if (creator) mParamData = creator->CreateParamData();
}

bool KeyFrameData::Equals(const StreamDataBase& other) const {
  const auto* key = dynamic_cast<const KeyFrameData*>(&other);
  // A key without a value equals nothing, not even itself.
  return key && mParamData && key->mParamData && mFrameIdx == key->mFrameIdx && mParamData->Equals(*key->mParamData);
}

int KeyFrameData::CompareTo(const KeyFrameData* other) const {
  // Frames 3 and 5 give 0 - 1 = -1; a key sorts after null.
  return other ? (mFrameIdx > other->mFrameIdx) - (mFrameIdx < other->mFrameIdx) : 1;
}

void KeyFrameData::SetFrameIdx(int frameIdx) {
  // The new frame is stored before the call, so the creator sees it; setting the same frame
  // reports nothing.
  if (std::exchange(mFrameIdx, frameIdx) != frameIdx && mCreator) mCreator->OnModify(*this);
}

void KeyFrameData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  ReadValue(reader, mFrameIdx);
  if (!mParamData) Fail<FormatFailure>("the key at frame {} is of an unknown kind", mFrameIdx);
  mParamData->Read(reader);
}

void KeyFrameData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mFrameIdx);
  mParamData->Write(writer);
}

bool EventData::Equals(const StreamDataBase& other) const {
  const auto* event = dynamic_cast<const EventData*>(&other);
  // Frame and value are ignored, in line with Hash.
  return event && mTest == event->mTest;
}

void EventData::OnRead(ByteReader& reader) {
  KeyFrameData::OnRead(reader);
  ReadValue(reader, mTest);
}

void EventData::OnWrite(ByteWriter& writer) {
  KeyFrameData::OnWrite(writer);
  WriteValue(writer, mTest);
}

}  // namespace quorvel::cinema
