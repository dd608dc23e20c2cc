#pragma once

#include "cutscene/core/records/track_data.h"
#include "engine/base/lifetime/event.h"

namespace quorvel {
class EngineObject;
}  // namespace quorvel

namespace quorvel::cinema {

class IRes;

/// The path of an asset, and the asset once the game's loader has brought it.
class AssetData : public StreamDataBase {
 public:
  int TypeId() const override { return DataType::ASSET; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mPath); }

  /// Calls back once, also when the load fails, unless `UnLoad` comes first.
  virtual void Load(Callback<void(AssetData&)> callback);
  void UnLoad();
  const Ref<EngineObject>& GetTemplate() const { return mObject; }
  void SetTemplate(Ref<EngineObject> object) { mObject = std::move(object); }

  std::string mPath;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  void OnLoaded(const Ref<IRes>& res);

  Ref<EngineObject> mObject;
  Ref<IRes> mRes;
  Callback<void(AssetData&)> OnLoadFinish;
};

/// An asset that keys refer to by number.
class ResData : public StreamDataBase {
 public:
  /// The highest id since the loader last began to read a file.
  static inline int maxResId = 0;

  ResData();
  int TypeId() const override { return DataType::RES; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mID) ^ (mAssetData ? mAssetData->Hash() : 0); }

  int Id() const { return mID; }
  void SetId(int id);
  const Ref<EngineObject>& asset() const { return mAssetData->GetTemplate(); }

  Ref<AssetData> mAssetData;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  int mID = 0;
};

class ActorData : public StreamDataBase {
 public:
  int TypeId() const override { return DataType::ACTOR; }
  bool Equals(const StreamDataBase& other) const override;
  size_t Hash() const override { return FieldHash(mName) ^ FieldHash(mLoadLevel) ^ (mResData ? mResData->Hash() : 0); }

  std::string mName;
  /// Loaded only when the game's actor load level is at least this.
  int mLoadLevel = 0;
  Ref<AssetData> mResData = MakeRef<AssetData>();

 protected:
  virtual Ref<AssetData> CreateAssetData() { return MakeRef<AssetData>(); }
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;
};

/// The clock, the fades, what the game switches off, and where the cutscene stands. Times are in seconds.
class CinemaCommonData : public StreamDataBase {
 public:
  static constexpr int DefaultInterval = 33333;

  CinemaCommonData() { mPivotScale->mVal = kOne; }
  int TypeId() const override { return DataType::CINEMACOMMON; }
  bool Equals(const StreamDataBase& other) const override;

  int FPS() const { return mFPS; }
  void SetFPS(int fps);
  float TimeLen() const { return mTimeLen; }
  /// Counts the frames at the present rate.
  void SetTimeLen(float seconds);

  /// Microseconds of one frame.
  int interval = DefaultInterval;
  int frameCount = 10;
  bool mHideClientUI = false;
  bool mPreScreenBlack = false;
  float mHalfPreScreenBlackTime = 0;
  bool mAftScreenBlack = false;
  float mHalfAftScreenBlackTime = 0;
  bool mDisableClientCamera = false;
  bool mDisableClientLight = false;
  bool mDisableClientFog = false;
  bool mDisableClientAmbient = false;
  bool mDisableClientShadow = false;
  bool mDisableClientSoundBg = false;
  Ref<Vector3ParamData> mRootPos = MakeRef<Vector3ParamData>();
  Ref<Vector3ParamData> mPivotPos = MakeRef<Vector3ParamData>();
  Ref<Vector3ParamData> mPivotRot = MakeRef<Vector3ParamData>();
  Ref<Vector3ParamData> mPivotScale = MakeRef<Vector3ParamData>();
  /// JSON, for the unit's `IUserData`.
  std::string mUserData;

 protected:
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  std::array<Vector3ParamData*, 4> Placement() const;

  int mFPS = 30;
  float mTimeLen = 1;
};

/// The root block of a cutscene file. A failure inside it is logged, and what was read before stays.
class CinemaData : public StreamDataBase {
 public:
  static constexpr int16_t curVer = kVersion;

  int TypeId() const override { return DataType::CINEMA; }
  /// The resource lists take no part.
  bool Equals(const StreamDataBase& other) const override;

  Ref<AssetData> mAnimClipData = MakeRef<AssetData>();
  Ref<CinemaCommonData> mCommonData = MakeRef<CinemaCommonData>();
  std::vector<Ref<ActorData>> mActorList;
  std::vector<Ref<TrackData>> mTrackList;
  std::vector<Ref<ResData>> mResList;
  /// For tools; not stored.
  Ref<EngineObject> animClip;

 protected:
  virtual Ref<AssetData> CreaetAssetData() { return MakeRef<AssetData>(); }
  virtual Ref<ActorData> CreateActorData(int /*typeId*/) { return MakeRef<ActorData>(); }
  virtual Ref<TrackData> CreateTrackData(int typeId);
  virtual Ref<ResData> CreateResData(int typeId);
  void OnRead(ByteReader& reader) override;
  void OnWrite(ByteWriter& writer) override;

 private:
  void ReadBody(ByteReader& reader);
};

}  // namespace quorvel::cinema
