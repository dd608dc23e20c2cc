/*
 * Reads, writes and compares the records of a cutscene file, and loads the assets they name.
 * CinemaData is the outermost record: it reads the animation clip, the common settings, then the
 * lists of actors, tracks and resources, with the layout chosen by block version. Fields carry no
 * names in the stream, so reading and writing must keep the same order. Records that the game may
 * specialise come from the installed maker.
 */
#include "cutscene/core/records/cinema_data.h"

#include "cutscene/core/player/client_proxy.h"
#include "cutscene/core/tracks/object_maker.h"
#include "engine/base/log.h"

namespace quorvel::cinema {

namespace {

/// The fades and switches, in the order of the file.
auto Settings(auto& c) {
  // Equals, OnRead and OnWrite all go through this one tuple of references. Moving an entry
  // changes the stored layout, and existing files would then fill the wrong fields.
  return std::tie(c.mHideClientUI, c.mPreScreenBlack, c.mHalfPreScreenBlackTime, c.mAftScreenBlack,
                  c.mHalfAftScreenBlackTime, c.mDisableClientCamera, c.mDisableClientLight, c.mDisableClientFog,
                  c.mDisableClientAmbient, c.mDisableClientShadow, c.mDisableClientSoundBg);
}

}  // namespace

bool AssetData::Equals(const StreamDataBase& other) const {
  const auto* asset = dynamic_cast<const AssetData*>(&other);
  return asset && mPath == asset->mPath;
}

void AssetData::Load(Callback<void(AssetData&)> callback) {
  OnLoadFinish = std::move(callback);
  // The request owns this record, so that a handle that comes late still finds its way back.
  const Ref<AssetData> self = this;
  const Ref<IRes> request = InstalledLoader()->LoadAsync(mPath, [self](const Ref<IRes>& res) { self->OnLoaded(res); });
  // The loader may have called back before LoadAsync returned, which leaves OnLoadFinish empty.
  // Only a refusal with the callback still waiting is reported here, so the caller hears once.
  if (!request && OnLoadFinish) OnLoaded(nullptr);
}

void AssetData::OnLoaded(const Ref<IRes>& res) {
  // An empty callback means that UnLoad came first; the late handle then goes straight back to the
  // loader. Emptying it before the call also lets the callback start another Load.
  const auto finish = std::exchange(OnLoadFinish, nullptr);
  if (!finish) {
    Log::Info("load asset data {} after destroy", mPath);
    ReleaseRes(res);
    return;
  }
  mRes = res;
  if (res) mObject = res->asset();
  // Called for a refused request too, with mRes null.
  finish(*this);
}

void AssetData::UnLoad() {
  // Clearing the callback is what cancels a request under way, as OnLoaded checks for it.
  OnLoadFinish = nullptr;
  ReleaseRes(std::exchange(mRes, nullptr));
}

void AssetData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  ReadValue(reader, mPath);
}

void AssetData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mPath);
}

ResData::ResData() : mAssetData(InstalledMaker().MakeStreamData(DataType::ASSET).As<AssetData>()) {}

bool ResData::Equals(const StreamDataBase& other) const {
  const auto* res = dynamic_cast<const ResData*>(&other);
  return res && mID == res->mID && mAssetData->Equals(*res->mAssetData);
}

void ResData::SetId(int id) {
  mID = id;
  // Only ever raised: from 3, setting ids 7 and then 5 leaves it at 7.
  maxResId = std::max(maxResId, id);
}

void ResData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  // Goes through SetId so that ids from files count towards maxResId as well.
  SetId(reader.Read<int32_t>());
  mAssetData->Read(reader);
}

void ResData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mID);
  mAssetData->Write(writer);
}

bool ActorData::Equals(const StreamDataBase& other) const {
  const auto* actor = dynamic_cast<const ActorData*>(&other);
  return actor && mName == actor->mName && mLoadLevel == actor->mLoadLevel && mResData->Equals(*actor->mResData);
}

void ActorData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  ReadValue(reader, mName);
  ReadValue(reader, mLoadLevel);
  mResData = CreateAssetData();
  mResData->Read(reader);
}

void ActorData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mName);
  WriteValue(writer, mLoadLevel);
  mResData->Write(writer);
}

void CinemaCommonData::SetFPS(int fps) {
  mFPS = fps;
  // Whole-number division drops the rest, so 30 gives 33333. Zero is handled apart to avoid
  // dividing by it.
  interval = fps == 0 ? 0 : 1000000 / fps;
}

// Uses the current mFPS, so SetFPS has to come first: 2.5 seconds at 30 give 75 frames. A later
// SetFPS does not update frameCount.
void CinemaCommonData::SetTimeLen(float seconds) {
  mTimeLen = seconds;
  frameCount = ToInt(seconds * static_cast<float>(mFPS));
}

// Stored files have the pivot's rotation before its position.
std::array<Vector3ParamData*, 4> CinemaCommonData::Placement() const {
  // Pointers into this record, valid as long as it holds these vectors. Comparing, reading and
  // writing all follow this order.
  return {&*mRootPos, &*mPivotRot, &*mPivotPos, &*mPivotScale};
}

bool CinemaCommonData::Equals(const StreamDataBase& other) const {
  const auto* common = dynamic_cast<const CinemaCommonData*>(&other);
  return common && mFPS == common->mFPS && mTimeLen == common->mTimeLen && Settings(*this) == Settings(*common) &&
         std::ranges::equal(Placement(), common->Placement(), [](auto* a, auto* b) { return a->Equals(*b); });
}

void CinemaCommonData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  const auto optional = [&](auto& field) { CheckBlockSize(reader, [&] { ReadValue(reader, field); }); };
  // The rate is read before the length, because SetTimeLen multiplies by it.
  if (CanSave(reader)) SetFPS(reader.Read<int32_t>());
  if (CanSave(reader)) SetTimeLen(reader.Read<float>());
  std::apply([&](auto&... fields) { (optional(fields), ...); }, Settings(*this));
  for (Vector3ParamData* vector : Placement()) {
    if (CanSave(reader)) vector->Read(reader);
  }
  optional(mUserData);
}

void CinemaCommonData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  WriteValue(writer, mFPS);
  WriteValue(writer, mTimeLen);
  std::apply([&](const auto&... fields) { (WriteValue(writer, fields), ...); }, Settings(*this));
  for (Vector3ParamData* vector : Placement()) vector->Write(writer);
  WriteValue(writer, mUserData);
}

bool CinemaData::Equals(const StreamDataBase& other) const {
  const auto* data = dynamic_cast<const CinemaData*>(&other);
  return data && mAnimClipData->Equals(*data->mAnimClipData) && mCommonData->Equals(*data->mCommonData) &&
         CompareLists(mActorList, data->mActorList) && CompareLists(mTrackList, data->mTrackList);
}

Ref<TrackData> CinemaData::CreateTrackData(int typeId) { return InstalledMaker().MakeTrackData(typeId); }
Ref<ResData> CinemaData::CreateResData(int typeId) { return InstalledMaker().MakeStreamData(typeId).As<ResData>(); }

void CinemaData::OnRead(ByteReader& reader) {
  StreamDataBase::OnRead(reader);
  Guarded([&] { ReadBody(reader); });
}

// Version 1 stores just the rate and length in place of a full common record. Versions 1 and 2
// have no resource list, so mResList is not touched for them; trying to read one would run into
// whatever follows.
void CinemaData::ReadBody(ByteReader& reader) {
  mAnimClipData = CreaetAssetData();
  mAnimClipData->Read(reader);
  if (mBlockVer == 1) {
    mCommonData->SetFPS(reader.Read<int32_t>());
    mCommonData->SetTimeLen(reader.Read<float>());
  } else {
    mCommonData->Read(reader);
  }
  // The type id that ReadList passes on selects the kind of record to create for each entry.
  ReadList(reader, mActorList, [&](int typeId) { return CreateActorData(typeId); });
  ReadList(reader, mTrackList, [&](int typeId) { return CreateTrackData(typeId); });
  if (mBlockVer != 1 && mBlockVer != 2) ReadList(reader, mResList, [&](int typeId) { return CreateResData(typeId); });
}

// Writes the full layout whatever version was read: the common record and the resource list are
// both included. The order must match the one ReadBody uses for versions other than 1 and 2.
void CinemaData::OnWrite(ByteWriter& writer) {
  StreamDataBase::OnWrite(writer);
  mAnimClipData->Write(writer);
  mCommonData->Write(writer);
  WriteList(writer, mActorList);
  WriteList(writer, mTrackList);
  WriteList(writer, mResList);
}

}  // namespace quorvel::cinema
