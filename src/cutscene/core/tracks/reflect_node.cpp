/*
 * Ties tracks to the scene members they drive. Init resolves the stored class and member names to
 * a live component, after which values pass between that member and parameter records. StartPlay
 * keeps a copy of the present value and EndPlay writes it back. Objects and transforms are stored
 * as an actor name and a path below that actor, and are looked up again when a key is applied.
 */
#include "cutscene/core/tracks/reflect_node.h"

#include "cutscene/core/player/actor_node.h"
#include "cutscene/core/player/cinema_unit.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/messages.h"

namespace quorvel::cinema {

bool ReflectNode::Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) {
  return TrackNode::Init(cinemaUnit, data) && InitComponent(data);
}

bool ReflectNode::InitComponent(const Ref<TrackData>& data) {
  if (!data.As<TrackDataReflect>()) return false;
  mClassInfo = TypeMngr::Instance().FindClassInfo(data->componentName());
  // A ClassInfoComplex carries the reflected info inside it; otherwise the class info must itself
  // be a ClassInfoRefection. Any other kind ends in the error below.
  const Ref<ClassInfoComplex> combined = mClassInfo.As<ClassInfoComplex>();
  const Ref<ClassInfoRefection> described =
      combined ? combined->reflectClassInfo() : mClassInfo.As<ClassInfoRefection>();
  if (!described) {
    Log::Error("找不到正确的 ClassInfo : {}", data->componentName());
    return false;
  }
  mPropInfo = described->GetReflectionInfo(data->methodName());
  if (!mPropInfo) {
    Log::Error("Not find reflection info : {}", data->methodName());
    return false;
  }
  // Without a node to depend on there is nothing to search, so Init fails here, as it does when
  // the object lacks the component.
  mComp = mDependNode ? FindComponent(*instance(), described->type()) : nullptr;
  return static_cast<bool>(mComp);
}

void ReflectNode::StartPlay() {
  TrackNode::StartPlay();
  const Ref<ParamData> present = GetNodeParam();
  // The copy is needed because getters such as ReflectNodeObject's return mTempData, which their
  // next call overwrites; the snapshot would change during play.
  mInitData = present ? present->DeepCopy() : nullptr;
}

void ReflectNode::EndPlay() {
  TrackNode::EndPlay();
  // The local reference keeps the snapshot alive during the call. Without a snapshot nothing is
  // written back.
  if (const Ref<ParamData> snapshot = mInitData) SetNodeParam(snapshot);
}

void ReflectNode::SetNodeParam(const Ref<ParamData>& data) {
  if (mDependNode) SetReflectParam(Resolve(*data));
}

Ref<EngineObject> ReflectNode::AssetOf(const ParamData& key) const {
  const auto* asset = dynamic_cast<const AssetParamData*>(&key);
  return asset ? mCinemaUnit->GetAsset(asset->mAssetID) : nullptr;
}

Handle<Transform> ReflectNode::TargetOf(const ObjectParamData& key) const {
  const Handle<Transform> actor = mCinemaUnit->GetActor(key.mActorName);
  const Handle<Transform> found = actor ? actor->Find(key.mGoPath) : nullptr;
  // A path that leads nowhere falls back to the actor itself; without an actor the result is none.
  return found ? found : actor;
}

void ReflectNode::NameTarget(const Handle<Transform>& target, bool outermost, ObjectParamData& key) const {
  // The key is reused between calls, so a null target must clear the names of the previous one.
  if (!target) key.mActorName = key.mGoPath = "";
  // Climbs from the target through its parents. For a hand below actor "sword", itself below actor
  // "hero", the nearest match is "sword"; with outermost set the climb goes on, and "hero"
  // overwrites it with a longer path.
  for (Handle<Transform> node = target; node; node = node->Parent()) {
    const Ref<ActorNode> actor = mCinemaUnit->ActorAt(node);
    if (!actor) continue;
    key.mActorName = actor->name();
    key.mGoPath = *PathBelow(node, target);
    if (!outermost) return;
  }
}

Ref<ParamData> ReflectNodeObject::GetNodeParam() {
  const auto object = GetPropertyValue<Handle<SceneObject>>();
  NameTarget(object ? object->GetTransform() : nullptr, true, *mTempData);
  return mTempData;
}

void ReflectNodeObject::SetReflectParam(const ParamData& data) {
  const auto* key = dynamic_cast<const ObjectParamData*>(&data);
  if (!key) return;
  const Handle<Transform> target = TargetOf(*key);
  // A target that cannot be found sets the property to null, whereas a key of another kind leaves
  // it untouched.
  SetPropertyValue(target ? target->GetSceneObject() : nullptr);
}

Ref<ParamData> ReflectNodeTransform::GetNodeParam() {
  NameTarget(GetPropertyValue<Handle<Transform>>(), false, *mTempData);
  return mTempData;
}

void ReflectNodeTransform::SetReflectParam(const ParamData& data) {
  if (const auto* key = dynamic_cast<const TransformParamData*>(&data)) SetPropertyValue(TargetOf(*key));
}

bool TransformTrackNode::Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) {
  if (!TrackNode::Init(cinemaUnit, data)) return false;
  mClassInfo = TypeMngr::Instance().FindClassInfo(reflect::TypeOf<Transform>());
  return true;
}

Ref<ParamData> TransformNodeVector3::GetNodeParam() {
  mTempData->mVal = mDependNode->LocalPosition();
  return mTempData;
}

void TransformNodeVector3::SetNodeParam(const Ref<ParamData>& data) {
  if (mDependNode) mDependNode->SetLocalPosition(KeyAs<Vector3ParamData>(*data).mVal);
}

Ref<ParamData> TransformNodeVector3::Between(const ParamData& first, const ParamData& second, float rate) {
  // From (0, 0, 0) to (8, 0, 0) a rate of 0.25 gives (2, 0, 0). The result is the shared
  // mTempData, valid until the next GetNodeParam or Between, so a caller that keeps it must copy
  // it.
  mTempData->mVal = Lerp(KeyAs<Vector3ParamData>(first).mVal, KeyAs<Vector3ParamData>(second).mVal, rate);
  return mTempData;
}

bool CinemaTrackNodeComponent::Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) {
  if (!TrackNode::Init(cinemaUnit, data)) return false;
  const std::string name = data.Cast<TrackDataComponent>()->mComponentName;
  mClassInfo = TypeMngr::Instance().FindClassInfo(name);
  // The component is found by its type's name, also when no class info offers that type to tracks.
  const reflect::TypeInfo* type = reflect::Types().Find(name);
  mComponent = type ? FindComponent(*instance(), *type) : nullptr;
  // Only the component decides success; mClassInfo may be none.
  return static_cast<bool>(mComponent);
}

}  // namespace quorvel::cinema
