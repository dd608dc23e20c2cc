/*
 * Lets cutscene tracks drive a transform: parent, scale, rotation, position, layer and activity.
 * For each of these a track node reads the present state into a record and writes a key back to
 * the target, and rotation and position also blend between two keys here. An Install per member
 * enters its inspector, track record and node under one property id, and ListTransformPlugins
 * lists them. The nodes reuse one record for their answers, so a returned record holds until the
 * next call on the same node overwrites it.
 */
#include "cutscene/plugins/transform_plugins.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/plugins/plugin_base.h"
#include "engine/base/text/text.h"
#include "engine/scene/scene.h"

namespace quorvel::cinema::plugins {

/// The plug-ins of the transform, which take their ids and records from the core's tables.
namespace PuppeteerPlugin {

namespace {

using Id = cinema::DataType;

// Blends positions along a line or a cubic curve. The key that is being left decides the shape of
// the path; the next key gives the end point alone.
class TransformPositionTrackNode : public TransformNodeVector3 {
 public:
  // Puts a position record in place of the base's own, so that what Between returns is of the
  // position kind.
  TransformPositionTrackNode() { mTempData = MakeRef<TransformPositionParamData>(); }

  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override {
    const auto& from = KeyAs<TransformPositionParamData>(first);
    const std::vector<Vec3>& controls = from.mCtrlPosList;
    // Read as the base kind, since the value is all that is needed of the second key; its curve
    // type and control points belong to the stretch after it.
    const Vec3 to = KeyAs<Vector3ParamData>(second).mVal;
    // A cubic curve needs two inner points. Further points in the list are ignored, and a shorter
    // list falls through to the straight line.
    if (from.mCurveType == CurveType::BEZIER && controls.size() >= 2) {
      mTempData->mVal = Algorithm::CalculateCubicBezierPoint(rate, from.mVal, controls[0], controls[1], to);
    } else if (from.mCurveType <= CurveType::BEZIER) {
      mTempData->mVal = Lerp(from.mVal, to, rate);
    }
    return mTempData;
  }
};

// Blends rotations, with extra full turns when the first key asks for them. The record starts as a
// default one and its mCircleCount is not filled in when the rotation is read, so a read key
// carries no extra turns.
class TransformRotationTrackNode : public TransformTrackNode, public ICinemaBetween {
 public:
  Ref<ParamData> GetNodeParam() override {
    mTempData->mVal = mDependNode->LocalRotation();
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    if (mDependNode) mDependNode->SetLocalRotation(KeyAs<QuaternionParamData>(*data).mVal);
  }

  // By axis and angle, which unlike a blend stays exact over many turns between two rotations that are close.
  Ref<ParamData> Between(const ParamData& first, const ParamData& second, float rate) override {
    const auto& from = KeyAs<TransformRotationParamData>(first);
    const Quat to = KeyAs<QuaternionParamData>(second).mVal;
    const float angle = Angle(from.mVal, to);
    // Two equal rotations give no axis to turn about, so the turn count has no effect on them.
    // Without extra turns a plain blend is enough.
    if (angle == 0 || from.mCircleCount == 0) {
      mTempData->mVal = SlerpUnclamped(from.mVal, to, rate);
    } else {
      // The rotation that leads from the first key to the second, so multiplying it onto the first
      // key from the left yields the second.
      const Quat turn = to * Inverse(from.mVal);
      // With 90 degrees between the keys and a count of 1 this is 450, so at rate 0.5 the target
      // has turned 225 degrees and at rate 1 it stands at the second key. A count of -1 gives
      // -270, which reaches the same end the other way round.
      const float degrees = angle + static_cast<float>(from.mCircleCount) * 360.0f;
      // A quaternion and its negative are the same rotation. When w is negative the vector part
      // points along the axis of the long way round, so the sign flips it to fit the shorter angle
      // measured above.
      mTempData->mVal = AngleAxis(degrees * rate, Vec3(turn.x, turn.y, turn.z) * Sign(turn.w)) * from.mVal;
    }
    return mTempData;
  }

 private:
  Ref<TransformRotationParamData> mTempData = MakeRef<TransformRotationParamData>();
};

// Replaces the reading and the writing alone. Scale keys have no kind of their own, so the record
// of TransformNodeVector3 is kept as it is.
class TransformZoomTrackNode : public TransformNodeVector3 {
 public:
  Ref<ParamData> GetNodeParam() override {
    mTempData->mVal = mDependNode->LocalScale();
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    if (mDependNode) mDependNode->SetLocalScale(KeyAs<Vector3ParamData>(*data).mVal);
  }
};

// Stores the layer by name rather than by number, so a key depends on the name still being known
// when it is applied.
class TransformLayerTrackNode : public TransformTrackNode {
 public:
  // Reads the target's own layer alone, while SetNodeParam writes to the objects below it too.
  // Writing a read key back therefore gives the whole group one layer.
  Ref<ParamData> GetNodeParam() override {
    mTempData->mVal = LayerNames::NameOf(instance()->Layer());
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    if (!mDependNode) return;
    const std::string& name = KeyAs<StringParamData>(*data).mVal;
    const int layer = LayerNames::Find(name);
    // Leaves before any object is touched, so an unknown name keeps the present layers.
    if (layer < 0) return Log::Error("cinema track {} names the unknown layer \"{}\"", mData->mNamePath, name);
    for (const auto& node : instance()->GetComponentsInChildren<Transform>(true))
      node->GetSceneObject()->SetLayer(layer);
  }

 private:
  Ref<StringParamData> mTempData = MakeRef<StringParamData>();
};

class TransformEnableTrackNode : public TransformTrackNode {
 public:
  Ref<ParamData> GetNodeParam() override {
    // A track without a target reads as inactive; the check comes first so that instance() is not
    // reached.
    mTempData->mVal = mDependNode && instance()->ActiveSelf();
    return mTempData;
  }

  void SetNodeParam(const Ref<ParamData>& data) override {
    if (mDependNode) instance()->SetActive(KeyAs<BoolParamData>(*data).mVal);
  }

 private:
  Ref<BoolParamData> mTempData = MakeRef<BoolParamData>();
};

using TransformPositionTrackData = MemberTrackKind<Id::PROPERTY_TRANSFORM_POSITION, Id::PARAM_TRANSFORM_POSITION>;
using TransformRotationTrackData = MemberTrackKind<Id::PROPERTY_TRANSFORM_ROTATION, Id::PARAM_TRANSFORM_ROTATION>;
using TransformZoomTrackData = MemberTrackKind<Id::PROPERTY_TRANSFORM_ZOOM, Id::PARAM_VECTOR3>;
using TransformLayerTrackData = MemberTrackKind<Id::PROPERTY_TRANSFORM_LAYER, Id::PARAM_STRING>;

// The member infos of the transform: the texts that its tracks store to name each member, and the member's label.
const MemberSpec MethodInfoTransformParent{Id::PARAM_TRANSFORM, Id::PROPERTY_TRANSFORM_PARENT, "Parent", "父节点",
                                           "parent"};
// Uses the shared vector kind, so its Install has no record to register. Rotation and position
// have kinds of their own and register them.
const MemberSpec MethodInfoTransformZoom{Id::PARAM_VECTOR3, Id::PROPERTY_TRANSFORM_ZOOM, "Zoom", "缩放", "localScale"};
const MemberSpec MethodInfoTransformRotation{Id::PARAM_TRANSFORM_ROTATION, Id::PROPERTY_TRANSFORM_ROTATION, "Rotation",
                                             "旋转", "localRotation"};
const MemberSpec MethodInfoTransformPosition{Id::PARAM_TRANSFORM_POSITION, Id::PROPERTY_TRANSFORM_POSITION, "Position",
                                             "位置", "localPosition"};
const MemberSpec MethodInfoTransformLayer{Id::PARAM_STRING, Id::PROPERTY_TRANSFORM_LAYER, "Layer", "层", "layer"};
const MemberSpec MethodInfoTransformEnable{Id::PARAM_BOOL, Id::PROPERTY_TRANSFORM_ENABLE, "Enable", "开关",
                                           "ObjEnable"};

/// One member of the transform, with its run-time track `Node` and the record `Track` made for its tracks.
template <class Node, class Track>
struct TransformMember final : ICinemaPlugin {
  // Has no general body: each alias below supplies its own specialisation. A new member needs one
  // too, or the program does not build.
  void Install() override;

  // Takes a member function or a lambda, as std::invoke calls either on the transform. The reader
  // serves inspection alone; playing goes through the node.
  template <class Read>
  static void Add(const MemberSpec& spec, Read read) {
    const auto inspect = [read](Object* component) {
      return reflect::Value(std::invoke(read, Require(ComponentAs<Transform>(component))));
    };
    RegisterMemberInfo(reflect::TypeOf<Transform>(), spec, inspect);
    PluginMaker().RegTrackData(spec.PropertyID, &MakeRef<Track>);
    // Enters makers rather than objects, so each track gets a node and a record of its own. Both
    // go under the property id, which must match the one in the track type.
    PluginMaker().RegTrackNode(spec.PropertyID, &MakeRef<Node>);
  }
};

// Stored files have the parent's and the switch's tracks under the ids of the core's reflected tracks.
using TransformParent = TransformMember<TransformParentTrackNode, TrackDataReflectTransform>;
using TransformZoom = TransformMember<TransformZoomTrackNode, TransformZoomTrackData>;
using TransformRotation = TransformMember<TransformRotationTrackNode, TransformRotationTrackData>;
using TransformPosition = TransformMember<TransformPositionTrackNode, TransformPositionTrackData>;
using TransformLayer = TransformMember<TransformLayerTrackNode, TransformLayerTrackData>;
using TransformEnable = TransformMember<TransformEnableTrackNode, TrackDataReflectBool>;

// Specialises the one method for this member; the alias stands for the full template type.
template <>
void TransformParent::Install() {
  Add(MethodInfoTransformParent, &Transform::Parent);
}

template <>
void TransformZoom::Install() {
  Add(MethodInfoTransformZoom, &Transform::LocalScale);
}

template <>
void TransformRotation::Install() {
  Add(MethodInfoTransformRotation, &Transform::LocalRotation);
  // The record kind is entered under the parameter id, apart from the track and the node, which
  // use the property id.
  PluginMaker().RegParamData(Id::PARAM_TRANSFORM_ROTATION, &MakeRef<TransformRotationParamData>);
}

template <>
void TransformPosition::Install() {
  Add(MethodInfoTransformPosition, &Transform::LocalPosition);
  PluginMaker().RegParamData(Id::PARAM_TRANSFORM_POSITION, &MakeRef<TransformPositionParamData>);
}

template <>
void TransformLayer::Install() {
  // Goes through the scene object and turns the number into a name, so the inspected value has the
  // same form as the key's.
  Add(MethodInfoTransformLayer, [](Transform& node) { return LayerNames::NameOf(node.GetSceneObject()->Layer()); });
}

template <>
void TransformEnable::Install() {
  Add(MethodInfoTransformEnable, [](Transform& node) { return node.GetSceneObject()->ActiveSelf(); });
}

struct ClassInfoTransform : ClassInfoCustom {
  ClassInfoTransform() : ClassInfoCustom(reflect::TypeOf<Transform>(), "变换") {}

  // The views point at string literals, which live as long as the program. A name built at run
  // time would dangle once this returns.
  std::vector<std::string_view> funcMask() const override {
    return {"eulerAngles", "localEulerAngles",  "right",     "up",       "forward", "localRotation",
            "hasChanged",  "hierarchyCapacity", "hideFlags", "position", "rotation"};
  }
};

struct PropertyTransform : CustomCinemaPluginAttribute {};
struct PropertyTransformEditor : CustomCinemaPluginAttribute {};
using PluginTransform = PluginBase<ClassInfoTransform, PropertyTransform>;

}  // namespace

}  // namespace PuppeteerPlugin

// Looks before it creates, so that objects mounted on the same host one after another share one
// mount node.
Handle<Transform> MountNodeOf(const Handle<Transform>& host) {
  const Handle<Transform> mount = host->Find(kMountNodeName);
  return mount ? mount : CreateNode(kMountNodeName, host);
}

void TransformParentTrackNode::SetNodeParam(const Ref<ParamData>& data) {
  const auto& key = KeyAs<TransformParamData>(*data);
  // The cutscene gets the first say: when it reports the key as handled, neither the parent nor
  // the detach below is touched.
  if (!mDependNode || mCinemaUnit->OnAttachToDynamicNode(*this, key)) return;
  const Handle<Transform> actor = mCinemaUnit->GetActor(key.mActorName);
  const Handle<Transform> host = actor ? actor->Find(key.mGoPath) : nullptr;
  // An unknown actor or a path that is not found ends at the cutscene's root, so the object is
  // taken off its old parent either way.
  mDependNode->SetParent(host ? MountNodeOf(host) : mCinemaUnit->root(), false);
  mCinemaUnit->OnDetachFromDynamicNode(*this);
}

// Answers with the nearest actor at or above the starting node, and the path from that actor down
// to it.
Ref<ParamData> TransformParentTrackNode::GetNodeParam() {
  // An object directly below the root starts the search at itself, any other at its parent.
  const Handle<Transform> start = mDependNode->Parent() == mCinemaUnit->root() ? mDependNode : mDependNode->Parent();
  // Cleared first because the record is reused. When no actor is met on the way up, both stay
  // empty.
  mTempData->mActorName = mTempData->mGoPath = "";
  for (Handle<Transform> node = start; node; node = node->Parent()) {
    const Ref<ActorNode> actor = mCinemaUnit->ActorAt(node);
    if (!actor) continue;
    mTempData->mActorName = actor->name();
    // Every mount node leaves the path, the first one too, so that the answer mounts the object where it is again.
    std::vector<std::string> names = text::Split(*PathBelow(node, start), '/', text::Empties::Drop);
    // For an object on the mount node below Arm/Hand the path ends in the mount's name; with that
    // gone it is Arm/Hand, which SetNodeParam can look up and extend with the mount node again.
    std::erase(names, kMountNodeName);
    mTempData->mGoPath = text::Join(names, "/");
    break;
  }
  return mTempData;
}

// The members are listed under PropertyTransform, the tag PluginTransform is built on. The
// editor's tag is entered with no members.
void ListTransformPlugins() {
  using namespace PuppeteerPlugin;
  AssemblyUtility::List<PropertyTransform, TransformParent, TransformZoom, TransformRotation, TransformPosition,
                        TransformLayer, TransformEnable>();
  AssemblyUtility::List<PropertyTransformEditor>();
  AssemblyUtility::List<CinemaPlugin, PluginTransform>();
}

}  // namespace quorvel::cinema::plugins
