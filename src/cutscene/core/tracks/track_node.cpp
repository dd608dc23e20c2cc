/*
 * Plays a track by cutting its keys into segments and passing each update to the one that holds
 * the frame. `Update` refreshes the segments, then calls `OnEnter` on a change of segment or a
 * forced re-entry, else `OnTick`; the segment answers through the track's `SetNodeParam` and
 * `SetBetweenParam`. Both sides share the current segment and the time stamp, which `EndPlay`
 * resets. Helpers rebind targets, walk transform paths and evaluate curves.
 */
#include "cutscene/core/tracks/track_node.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/tracks/object_maker.h"

namespace quorvel::cinema {

void KeyFrameNode::Init(TrackNode& node, Ref<KeyFrameData> begin, Ref<KeyFrameData> end) {
  mTrackNode = &node;
  _blender = dynamic_cast<ICinemaBetween*>(&node);
  mBeginData = std::move(begin);
  mEndData = std::move(end);
}

void KeyFrameNode::OnEnter(int frameIdx, int modTime, int64_t lifeTime) {
  TrackNode& track = *mTrackNode;
  const Ref<ParamData> key = mBeginData->mParamData;
  // A key that does not blend takes effect on its own frame. Entered later, it needs
  // `mValidSection` or a forced re-entry with playback; otherwise the old stamp stays and elapsed
  // time runs on from the key applied last.
  if (Blends() || frameIdx == beginIdx() || key->mValidSection || (modTime < 0 && track.playback())) {
    const int64_t time = TimeAt(frameIdx) + modTime;
    track.SetNodeParam(key);
    // The key may have ended the cutscene.
    if (track.mCurKeyFrameNode != this) return;
    if (Blends()) Blend(time);
    // Backdates the stamp to when the key was due: at an interval of 33333, entering two frames
    // late with `modTime` 500 makes `time` 67166, so life time 1000000 gives 932834.
    track.mLastNodeTimeStamp = lifeTime - time;
  }
  ReportElapsed(lifeTime);
}

void KeyFrameNode::OnTick(int frameIdx, int modTime, int64_t lifeTime) {
  if (Blends()) Blend(TimeAt(frameIdx) + modTime);
  ReportElapsed(lifeTime);
}

int64_t KeyFrameNode::TimeAt(int frameIdx) const {
  return mTrackNode->mCinemaUnit->Interval() * (int64_t{frameIdx} - beginIdx());
}

void KeyFrameNode::Blend(int64_t time) {
  const int64_t span = TimeAt(mEndData->frameIdx());
  // A zero frame interval leaves no span to divide; the blend stays at its start instead of writing NaN.
  const float fraction = span > 0 ? static_cast<float>(time) / static_cast<float>(span) : 0;
  const ParamData& first = *mBeginData->mParamData;
  mTrackNode->SetBetweenPercentage(fraction);
  mTrackNode->SetBetweenParam(_blender->Between(first, *mEndData->mParamData, first.mCurve.Evaluate(fraction)));
}

void KeyFrameNode::ReportElapsed(int64_t lifeTime) {
  // Re-entry on the key's own frame at `modTime` -1 puts the stamp one microsecond ahead of
  // `lifeTime`; the clamp turns that into 0.
  const int64_t elapsed = std::max<int64_t>(lifeTime - mTrackNode->mLastNodeTimeStamp, 0);
  mTrackNode->SetNodeElapse(static_cast<float>(elapsed) * InverseElapseTime);
}

bool TrackNode::Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) {
  mCinemaUnit = &cinemaUnit;
  mData = data;
  if (const Handle<Transform> actor = cinemaUnit.GetActor(data->actorName()))
    mDependNode = actor->Find(data->actorPath());
  mOriginNode = mDependNode;
  return static_cast<bool>(mDependNode);
}

void TrackNode::EndPlay() {
  mLastNodeTimeStamp = 0;
  mCurKeyFrameNode = nullptr;
}

void TrackNode::Update(int frameIdx, int modTime, int64_t lifeTime) {
  FitKeyFrameNode();
  const Ref<KeyFrameNode> segment = getKeyFrameNode(frameIdx);
  const bool enters = modTime < 0 || segment != mCurKeyFrameNode;
  // Must come before `OnEnter`, which stops early once its segment is no longer the current one.
  // Ahead of the first key this stores none, so reaching that key counts as entering.
  if (enters) mCurKeyFrameNode = segment;
  if (!segment) return;
  if (enters) {
    segment->OnEnter(frameIdx, modTime, lifeTime);
  } else {
    segment->OnTick(frameIdx, modTime, lifeTime);
  }
}

bool TrackNode::Bind(const Handle<Transform>& trans) {
  if (mDependNode) instance()->SetActive(false);
  mDependNode = trans;
  return InitComponent(mData);
}

bool TrackNode::UnBind() {
  mDependNode = mOriginNode;
  if (mDependNode) instance()->SetActive(true);
  return InitComponent(mData);
}

void TrackNode::FitKeyFrameNode() {
  // A second node of the same record finds the flag cleared and has no segments yet.
  if (!std::exchange(mData->isDirty, false) && mKeyFrameNodeList.size() == mData->mFrameList.size()) return;
  const std::vector<Ref<KeyFrameData>>& keys = mData->mFrameList;
  mKeyFrameNodeList.clear();
  for (size_t i = 0; i < keys.size(); ++i) {
    mKeyFrameNodeList.push_back(InstalledMaker().MakeKeyFrameNode());
    mKeyFrameNodeList.back()->Init(*this, keys[i], i + 1 < keys.size() ? keys[i + 1] : nullptr);
  }
  mCurKeyFrameNode = nullptr;
}

Ref<KeyFrameNode> TrackNode::getKeyFrameNode(int frameIdx) const {
  for (const Ref<KeyFrameNode>& segment : mKeyFrameNodeList) {
    // Keys at 0, 10, 10 and 25 give the ranges 0 to 9, 10 to 9, 10 to 24 and 25 onwards. Of two
    // keys on one frame the earlier has an empty range, so the later wins.
    if (segment->beginIdx() <= frameIdx && frameIdx <= segment->endIdx()) return segment;
  }
  return nullptr;
}

bool TrackNode::InActor(const Handle<Transform>& transActor) const {
  for (Handle<Transform> node = mDependNode; node && node != mCinemaUnit->root(); node = node->Parent()) {
    // The match comes first, so a mount node itself still counts as holding the target. The unit's
    // root does not, since the walk stops before testing it.
    if (node == transActor) return true;
    if (node->Name() == kMountNodeName) break;
  }
  return false;
}

bool TrackNode::InInstance(const Handle<Transform>& child) const {
  for (Handle<Transform> node = mDependNode; node && node != mCinemaUnit->root(); node = node->Parent()) {
    if (node != mDependNode && node->Name() == kMountNodeName) break;
    if (node == child) return true;
  }
  return false;
}

void TrackNode::RenameActor(const Handle<Transform>& transActor, std::string_view newActor) {
  // With "Lead" as `newActor`, a target at "Body/Head" below the actor is stored as
  // "Lead/Body/Head", and the actor itself as "Lead". A target outside the actor keeps its path.
  if (const std::optional<std::string> path = PathBelow(transActor, mDependNode)) {
    mData->mNamePath = path->empty() ? std::string(newActor) : fmt::format("{}/{}", newActor, *path);
  }
}

std::optional<std::string> PathBelow(const Handle<Transform>& ancestor, Handle<Transform> node) {
  for (std::string path; node; node = node->Parent()) {
    if (node == ancestor) return path;
    path = path.empty() ? node->Name() : node->Name() + "/" + path;
  }
  return std::nullopt;
}

Vec3 Algorithm::CalculateCubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  const float u = 1 - t;
  return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vec3 Algorithm::CatmullRomPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  // Gives `p1` at 0 and `p2` at 1; the outer points only shape the tangents. At 0.5 the weights
  // are -1/16, 9/16, 9/16 and -1/16.
  return p1 + 0.5f * (p2 - p0) * t + 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
         0.5f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t * t * t;
}

}  // namespace quorvel::cinema
