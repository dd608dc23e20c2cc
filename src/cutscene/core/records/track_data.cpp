/*
 * Holds a track's name path, value type and keys, and stores them with each subclass's fields
 * after those of its base. Changes to the key list set isDirty, which tells the run-time track to
 * cut its segments again. Component tracks nest further tracks, which the installed maker creates
 * from their stored type ids.
 */
#include "cutscene/core/records/track_data.h"

#include "cutscene/core/tracks/object_maker.h"

namespace quorvel::cinema {

bool TrackData::Equals(const StreamDataBase& other) const {
  const auto* track = dynamic_cast<const TrackData*>(&other);
  return track && mNamePath == track->mNamePath && CompareLists(mFrameList, track->mFrameList);
}

// For "hero/arm/hand" this is "hero". Without a slash, find gives npos and the whole path is the
// actor name.
std::string TrackData::actorName() const { return mNamePath.substr(0, mNamePath.find('/')); }

std::string TrackData::actorPath() const {
  const size_t slash = mNamePath.find('/');
  return slash == mNamePath.npos ? std::string() : mNamePath.substr(slash + 1);
}

// Keeps the part from the slash on: "hero/arm" renamed to "guard" becomes "guard/arm", while a
// plain "hero" is replaced whole.
void TrackData::SetActorName(std::string_view name) { mNamePath.replace(0, mNamePath.find('/'), name); }

Ref<KeyFrameData> TrackData::AddKeyFrame(int frameIdx) {
  isDirty = true;
  // Answering the present key keeps a second one from being added at the same frame.
  if (Ref<KeyFrameData> present = GetKeyFrameData(frameIdx)) return present;
  const Ref<KeyFrameData> key = MakeRef<KeyFrameData>(this);
  key->SetFrameIdx(frameIdx);
  mFrameList.push_back(key);
  Sort();
  return key;
}

Ref<KeyFrameData> TrackData::GetKeyFrameData(int frameIdx) const {
  const auto found = std::ranges::find(mFrameList, frameIdx, &KeyFrameData::frameIdx);
  return found == mFrameList.end() ? nullptr : *found;
}

void TrackData::DelKeyFrame(int frameIdx) {
  isDirty = true;
  // Removes all keys at that frame, so duplicates that came from a file go together.
  std::erase_if(mFrameList, [&](const Ref<KeyFrameData>& key) { return key->frameIdx() == frameIdx; });
}

void TrackData::Sort() {
  isDirty = true;
  // The sort is stable, so keys that compare equal keep their order.
  std::ranges::stable_sort(mFrameList, [](const auto& a, const auto& b) { return a->CompareTo(b.Get()) < 0; });
}

Ref<ParamData> TrackData::BuildParamData() { return InstalledMaker().MakeParam(ParamTypeId()); }

void TrackData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  ReadValue(reader, mNamePath);
  ReadValue(reader, mParamTypeId);
  const int count = ReadListCount(reader);
  mFrameList.clear();
  isDirty = true;
  for (int i = 0; i < count; ++i) {
    const Ref<KeyFrameData> key = MakeRef<KeyFrameData>(this);
    key->Read(reader);
    mFrameList.push_back(key);
  }
}

void TrackData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mNamePath);
  // Asks the virtual method, not mParamTypeId, so a TrackKind stores its fixed id whatever was
  // read or set.
  WriteValue(writer, ParamTypeId());
  WriteList(writer, mFrameList);
}

bool MemberTrackData::Equals(const StreamDataBase& other) const {
  const auto* track = dynamic_cast<const MemberTrackData*>(&other);
  return track && mClassTypeName == track->mClassTypeName && mTrackName == track->mTrackName &&
         TrackData::Equals(other);
}

void MemberTrackData::OnRead(ByteReader& reader) {
  TrackData::OnRead(reader);
  ReadValue(reader, mClassTypeName);
  ReadValue(reader, mTrackName);
}

void MemberTrackData::OnWrite(ByteWriter& writer) {
  TrackData::OnWrite(writer);
  WriteValue(writer, mClassTypeName);
  WriteValue(writer, mTrackName);
}

void TrackDataComponent::OnRead(ByteReader& reader) {
  TrackDataReflect::OnRead(reader);
  ReadValue(reader, mComponentName);
  // A track that is not a TrackDataReflect becomes none here, and ReadList leaves it out. The
  // reader is already behind its block by then, so the next item still reads correctly.
  ReadList(reader, mSubTrackList,
           [](int typeId) { return InstalledMaker().MakeTrackData(typeId).As<TrackDataReflect>(); });
}

void TrackDataComponent::OnWrite(ByteWriter& writer) {
  TrackDataReflect::OnWrite(writer);
  WriteValue(writer, mComponentName);
  WriteList(writer, mSubTrackList);
}

}  // namespace quorvel::cinema
