#pragma once

#include "cutscene/core/records/track_data.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema {

class CinemaUnit;
class ClassInfoBase;
class TrackNode;

/// Marks where one actor is mounted on another; what is below it does not belong to the actors above.
inline constexpr std::string_view kMountNodeName = "CinemaMountNode";

/// A track that blends between keys.
class ICinemaBetween {
 public:
  /// The result is a scratch record, which the next call overwrites.
  virtual Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) = 0;

 protected:
  ~ICinemaBetween() = default;
};

/// The frames from one key up to the next. Times are in microseconds.
class KeyFrameNode : public Object {
 public:
  static constexpr float InverseElapseTime = 0.000001f;

  void Init(TrackNode& node, Ref<KeyFrameData> begin, Ref<KeyFrameData> end);
  int beginIdx() const { return mBeginData->frameIdx(); }
  int64_t endIdx() const { return mEndData ? int64_t{mEndData->frameIdx()} - 1 : kLastFrame; }
  const Ref<KeyFrameData>& beginData() const { return mBeginData; }
  /// None for the last segment.
  const Ref<KeyFrameData>& endData() const { return mEndData; }

  void OnEnter(int frameIdx, int modTime, int64_t lifeTime);
  void OnTick(int frameIdx, int modTime, int64_t lifeTime);

 private:
  static constexpr int kLastFrame = 10000000;

  bool Blends() const { return _blender && mEndData && mBeginData->mParamData->mIsBetween; }
  int64_t TimeAt(int frameIdx) const;
  void Blend(int64_t time);
  void ReportElapsed(int64_t lifeTime);

  Ref<KeyFrameData> mBeginData;
  Ref<KeyFrameData> mEndData;
  Weak<TrackNode> mTrackNode;
  /// The track again, when it blends.
  ICinemaBetween* _blender = nullptr;
};

class TimeLineNode : public Object {};

/// Plays one track record on one transform of the cutscene. What a key does is up to the subclass.
class TrackNode : public TimeLineNode {
 public:
  /// Finds the target; false leaves the track out.
  virtual bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data);
  virtual void StartPlay() {}
  virtual void EndPlay();
  virtual void Play() {}
  virtual void Pause() {}
  virtual void Continue() {}
  virtual void Fini() {}
  /// `modTime` counts microseconds into the frame; a negative one enters the segment anew.
  virtual void Update(int frameIdx, int modTime, int64_t lifeTime);

  /// The target's present value, in a record that the node may reuse.
  virtual Ref<ParamData> GetNodeParam() { return nullptr; }
  virtual void SetNodeParam(const Ref<ParamData>& data) { mLastNodeParamData = data; }
  /// Seconds since the present key took effect.
  virtual void SetNodeElapse(float /*elapseSecond*/) {}
  virtual void SetBetweenParam(const Ref<ParamData>& data) { SetNodeParam(data); }
  /// How far the segment has run, before easing.
  virtual void SetBetweenPercentage(float /*percentage*/) {}

  virtual Ref<ClassInfoBase> classInfo() const { return mClassInfo; }
  virtual Handle<Component> compInst() const { return nullptr; }
  /// Whether a forced re-entry applies the key again.
  virtual bool playback() const { return true; }

  const Ref<TrackData>& data() const { return mData; }
  Weak<CinemaUnit> cinemaUnit() const { return mCinemaUnit; }
  const std::vector<Ref<KeyFrameNode>>& keyFrameNodeList() const { return mKeyFrameNodeList; }
  Handle<Transform> transform() const { return mDependNode; }
  Handle<SceneObject> instance() const { return mDependNode ? mDependNode->GetSceneObject() : nullptr; }

  /// Drives `trans` in place of the present target, which is hidden.
  bool Bind(const Handle<Transform>& trans);
  bool UnBind();
  void FitKeyFrameNode();
  Ref<KeyFrameNode> getKeyFrameNode(int frameIdx) const;
  /// Whether the target is at or below that transform, with no mount node between them.
  bool InActor(const Handle<Transform>& transActor) const;
  /// Like `InActor`, but the test for a mount node comes before the test for a match.
  bool InInstance(const Handle<Transform>& child) const;
  void RenameActor(const Handle<Transform>& transActor, std::string_view newActor);

  /// The unit's life time at which the present key took effect.
  // Kept in 64 bits: a 32-bit stamp would wrap after about 35 minutes of play and report a wrong elapsed time.
  int64_t mLastNodeTimeStamp = 0;

 protected:
  virtual bool InitComponent(const Ref<TrackData>& /*data*/) { return true; }

  Ref<TrackData> mData;
  Ref<ParamData> mLastNodeParamData;
  Weak<CinemaUnit> mCinemaUnit;
  Handle<Transform> mDependNode;
  Handle<Transform> mOriginNode;
  Ref<ClassInfoBase> mClassInfo;

 private:
  friend class KeyFrameNode;

  std::vector<Ref<KeyFrameNode>> mKeyFrameNodeList;
  Ref<KeyFrameNode> mCurKeyFrameNode;
};

/// The names from below `ancestor` down to `node`, joined by "/". None when `node` is not at or below it.
std::optional<std::string> PathBelow(const Handle<Transform>& ancestor, Handle<Transform> node);

/// `data` as the kind that a track expects; another kind throws.
template <class Record>
const Record& KeyAs(const ParamData& data) {
  const auto* record = dynamic_cast<const Record*>(&data);
  if (!record) FailCast(typeid(data), typeid(Record));
  return *record;
}

struct Algorithm {
  static Vec3 CalculateCubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
  /// Between `p1` and `p2`.
  static Vec3 CatmullRomPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
};

}  // namespace quorvel::cinema
