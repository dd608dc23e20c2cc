/*
 * Describes nodes and resource behaviours to reflection, so scripts can reach them by name. Many
 * methods are registered several times under one name: once with vector or quaternion types and
 * again with separate numbers, the latter through small lambdas that pack or unpack the values.
 * Helper templates produce these sets for vectors, axes and children, and DescribeNode puts them
 * together. MovableObject builds on the Node description and LodResBehavior on that of
 * ResBehavior, so the base has to be described first.
 */
#include "actions/gfx.h"
#include "engine/base/math/geometry.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "world/nodes/lod_res_behavior.h"
#include "world/nodes/movable_object.h"
#include "world/nodes/node_manifest.h"

// Scripts may give and take vectors as separate numbers, which makes no garbage. Results are out values: a getter
// that is called with a nil for each, as in `node:GetPosition(nil, nil, nil)`, answers the numbers.

namespace quorvel {
namespace {

using NodeClass = reflect::ClassBuilder<Node>;

// Writes a vector into three out values, which is how the numeric getters answer.
void Split(Vec3 v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

// Takes the builder by value, as the other helpers do. They rely on a copy adding to the same
// class, since nothing is handed back to DescribeNode.
void DescribeSounds(NodeClass node) {
  node.Method("IsSFXEnable", &Node::IsSFXEnable)
      .Method("PlaySFX", &Node::PlaySFX)
      .Method("StopSFX", &Node::StopSFX)
      .Method("SetSFXRTPCValue", &Node::SetSFXRTPCValue)
      .Method("ResetSFXRTPCValue", &Node::ResetSFXRTPCValue)
      .Method("SetSFXSwitch", &Node::SetSFXSwitch);
}

// Registers four methods under two names: getter and setter, each with a Vec3 and with three
// numbers. The member pointers are template arguments, so the lambdas need no capture. Their exact
// types also pick the right overload: SetScale exists for a float as well, but only the one taking
// Vec3 and Space fits here. The usual space fills in when a script leaves the last argument out.
template <Vec3 (Node::*Get)(Space) const, void (Node::*Set)(Vec3, Space)>
void DescribeVector(NodeClass node, const char* getter, const char* setter, Space usual) {
  node.Method(getter, Get, Defaults(usual))
      .Method(
          getter, [](Node& self, float& x, float& y, float& z, Space space) { Split((self.*Get)(space), x, y, z); },
          Defaults(usual))
      .Method(setter, Set, Defaults(usual))
      .Method(
          setter, [](Node& self, float x, float y, float z, Space space) { (self.*Set)(Vec3(x, y, z), space); },
          Defaults(usual));
}

// The read-only counterpart of DescribeVector, for directions that take no space and have no
// setter here.
template <Vec3 (Node::*Get)() const>
void DescribeAxis(NodeClass node, const char* getter) {
  node.Method(getter, Get).Method(getter, [](Node& self, float& x, float& y, float& z) {
    Split((self.*Get)(), x, y, z);
  });
}

// SetRotation has four forms. Typed, it takes a quaternion with an optional space, or two vectors.
// In numbers, four make a quaternion, again with an optional space, and six make the two vectors.
// GetRotationH answers in numbers only, and what it gives is the forward direction rather than an
// angle or a quaternion.
void DescribeRotation(NodeClass node) {
  node.Method("GetRotation", Overload<Space>(&Node::GetRotation), Defaults(Space::World))
      .Method(
          "GetRotation",
          [](Node& self, float& x, float& y, float& z, float& w, Space space) {
            // The rotation is read once, so all four numbers belong to the same state. Split
            // covers three of them and w is written separately.
            const Quat rotation = self.GetRotation(space);
            Split({rotation.x, rotation.y, rotation.z}, x, y, z);
            w = rotation.w;
          },
          Defaults(Space::World))
      .Method("SetRotation", Overload<Quat, Space>(&Node::SetRotation), Defaults(Space::World))
      .Method("SetRotation", Overload<Vec3, Vec3>(&Node::SetRotation))
      .Method(
          "SetRotation",
          [](Node& self, float x, float y, float z, float w, Space space) {
            self.SetRotation(MakeQuat(x, y, z, w), space);
          },
          Defaults(Space::World))
      .Method("SetRotation", [](Node& self, float x, float y, float z, float upX, float upY,
                                float upZ) { self.SetRotation(Vec3(x, y, z), Vec3(upX, upY, upZ)); })
      .Method("GetRotationH", [](Node& self, float& x, float& y, float& z) { Split(self.GetForward(), x, y, z); })
      .Method("SetRotationH", &Node::SetRotationH)
      .Method("SetRotationH",
              [](Node& self, float x, float y, float z) {
                self.SetRotationH({x, y, z});
              })
      .Method("GetAngleH", &Node::GetAngleH)
      .Method("SetAngleH", &Node::SetAngleH);
  // Euler angles default to world space, like the quaternion forms above, so both describe the
  // same rotation when no space is given.
  DescribeVector<&Node::GetEulerAngles, &Node::SetEulerAngles>(node, "GetEulerAngles", "SetEulerAngles", Space::World);
  DescribeAxis<&Node::GetRight>(node, "GetRight");
  DescribeAxis<&Node::GetForward>(node, "GetForward");
  DescribeAxis<&Node::GetUp>(node, "GetUp");
}

// Used once for engine transforms and once for nodes. The defaults fill the trailing parameters:
// AttachChild(child) alone places the child at zero offset, without rotation and at scale one. A
// call that gives only a position keeps the other two defaults.
template <class Child>
void DescribeChildren(NodeClass node) {
  node.Method("AttachChild", Overload<const Child&, Vec3, Quat, Vec3>(&Node::AttachChild),
              Defaults(kZero, kNoRotation, kOne))
      .Method("DetachChild", Overload<const Child&>(&Node::DetachChild));
}

}  // namespace

void DescribeNode(reflect::Registry& types) {
  // Disposable is named as the base. The uniform SetScale that takes one float is registered
  // directly below, since DescribeVector covers only the vector forms.
  NodeClass node = types.Class<Node, Disposable>("Node");
  node.Field("ResBehavior", &Node::ResBehavior, reflect::kUnstored)
      .StaticField("ObjectCount", &Node::ObjectCount)
      .Property("ProtectedInstance", &Node::ProtectedInstance)
      .Property("ProtectedTransform", &Node::ProtectedTransform)
      .Property("Name", &Node::Name, &Node::SetName)
      .Property("IsValid", &Node::IsValid)
      .Method("Recycle", &Node::Recycle)
      .Method("Reuse", &Node::Reuse)
      .Method("IsRecycled", &Node::IsRecycled)
      .Method("GetInstanceID", &Node::GetInstanceID)
      .Method("GetActive", &Node::GetActive)
      .Method("SetActive", &Node::SetActive)
      .Method("GetLayer", &Node::GetLayer)
      .Method("SetLayer", &Node::SetLayer)
      .Method("SetScale", Overload<float>(&Node::SetScale))
      .Method("GetLocalToWorldMatrix", &Node::GetLocalToWorldMatrix)
      .Method("GetWorldToLocalMatrix", &Node::GetWorldToLocalMatrix)
      .Method("GetParent", &Node::GetParent)
      .Method("SetParent", Overload<const Handle<Transform>&, bool>(&Node::SetParent), Defaults(true))
      .Method("GetChildCount", &Node::GetChildCount)
      .Method("DetachChildren", &Node::DetachChildren);
  DescribeSounds(node);
  // The default spaces differ on purpose of use: GetPosition() answers in world space, while
  // GetScale() answers the node's own scale. Changing either default changes the meaning of every
  // script call that omits the space.
  DescribeVector<&Node::GetPosition, &Node::SetPosition>(node, "GetPosition", "SetPosition", Space::World);
  DescribeVector<&Node::GetScale, &Node::SetScale>(node, "GetScale", "SetScale", Space::Self);
  DescribeRotation(node);
  // Both child types share the names AttachChild and DetachChild, so the type of the argument
  // decides which one runs.
  DescribeChildren<Handle<Transform>>(node);
  DescribeChildren<Ref<Node>>(node);
}

void DescribeMovableObject(reflect::Registry& types) {
  using Self = MovableObject;
  // Overloads made of plain numbers differ in how many they take, and a new one must keep a count
  // of its own. RotateTo takes five numbers for a quaternion and time, or seven for two directions
  // and time. ScaleTo takes two for a uniform scale and time, or four for a scale per axis and
  // time.
  types.Class<Self, Node>("MovableObject")
      .Method("Tick", &Self::Tick)
      .Method("StopPositionLerp", &Self::StopPositionLerp)
      .Method("SetPositionNoReset", &Self::SetPositionNoReset)
      .Method("SetPositionNoReset",
              [](Self& self, float x, float y, float z) {
                self.SetPositionNoReset({x, y, z});
              })
      .Method("TranslateTo", &Self::TranslateTo)
      .Method("TranslateTo",
              [](Self& self, float x, float y, float z, float time) {
                self.TranslateTo({x, y, z}, time);
              })
      .Method("BezierTo", &Self::BezierTo)
      .Method("SetVerticle", &Self::SetVerticle)
      .Method("RotateTo", Overload<Quat, float>(&Self::RotateTo))
      .Method("RotateTo", [](Self& self, float x, float y, float z, float w,
                             float time) { self.RotateTo(MakeQuat(x, y, z, w), time); })
      .Method("RotateTo", [](Self& self, float x, float y, float z, float upX, float upY, float upZ,
                             float time) { self.RotateTo(Vec3(x, y, z), Vec3(upX, upY, upZ), time); })
      .Method("RotateToH", Overload<float, float>(&Self::RotateToH))
      .Method("RotateToH", Overload<float, float, float, float>(&Self::RotateToH))
      .Method("RotateToV", &Self::RotateToV)
      .Method("ScaleTo", Overload<Vec3, float>(&Self::ScaleTo))
      .Method("ScaleTo", Overload<float, float>(&Self::ScaleTo))
      .Method("ScaleTo", [](Self& self, float x, float y, float z, float time) { self.ScaleTo(Vec3(x, y, z), time); });
}

void DescribeResBehavior(reflect::Registry& types) {
  using Self = ResBehavior;
  // CreateGFXInner is a lambda around the CreateInner template, filled in with GFX here, while the
  // model and skin creators are ordinary static methods. Load() without an argument passes 0, and
  // SetParent without its last argument passes true.
  types.Class<Self>("ResBehavior")
      .StaticField("FRAME_LOAD", &Self::FRAME_LOAD)
      .StaticMethod("CreateModelInner", &Self::CreateModelInner)
      .StaticMethod("CreateSkinInner", &Self::CreateSkinInner)
      .StaticMethod("CreateGFXInner", [] { return ResBehavior::CreateInner<GFX>(); })
      .Field("Manifest", &Self::Manifest, reflect::kUnstored)
      .Property("Path", &Self::Path)
      .Property("Node", &Self::GetNode)
      .Property("LoadMask", &Self::LoadMask)
      .Method("IsLoading", &Self::IsLoading)
      .Method("IsLoaded", &Self::IsLoaded)
      .Method("IsNotLoad", &Self::IsNotLoad)
      .Method("IsEmpty", &Self::IsEmpty)
      .Method("Load", &Self::Load, Defaults(0u))
      .Method("Unload", &Self::Unload)
      .Method("Tick", &Self::Tick)
      .Method("Dispose", &Self::Dispose)
      .Method("Recycle", &Self::Recycle)
      .Method("Reuse", &Self::Reuse)
      .Method("SetLayer", &Self::SetLayer)
      .Method("SetParent", &Self::SetParent, Defaults(true))
      .Method("SetActive", &Self::SetActive)
      .Method("SetQueryInfo", &Self::SetQueryInfo)
      .Method("ClearQueryInfo", &Self::ClearQueryInfo)
      .Method("PlaySFX", &Self::PlaySFX)
      .Method("IsSFXEnable", &Self::IsSFXEnable)
      .Method("StopSFX", &Self::StopSFX)
      .Method("ResetAnimatorTrigger", &Self::ResetAnimatorTrigger)
      .Method("SetAnimatorStateBoolProperty", &Self::SetAnimatorStateBoolProperty)
      .Method("IsAnimatorStateInfoName", &Self::IsAnimatorStateInfoName)
      .Method("PlayAnimatorState", &Self::PlayAnimatorState)
      .Method("ResetAnimator", &Self::ResetAnimator)
      .Method("AnimatorSetTrigger", &Self::AnimatorSetTrigger)
      .Method("AnimatorSetBool", &Self::AnimatorSetBool)
      .Method("AnimatorSetInt", &Self::AnimatorSetInt)
      .Method("AnimatorSetFloat", &Self::AnimatorSetFloat)
      .Method("SetColliderEnable", &Self::SetColliderEnable)
      .Method("GetColliderEnable", &Self::GetColliderEnable)
      .Method("SetColliderTriggerEnable", &Self::SetColliderTriggerEnable)
      .Method("GetColliderTriggerEnable", &Self::GetColliderTriggerEnable)
      .Method("SetCollisionEnable", &Self::SetCollisionEnable)
      .Method("GetCollisionEnable", &Self::GetCollisionEnable)
      .Method("SetQueryEnable", &Self::SetQueryEnable)
      .Method("GetQueryEnable", &Self::GetQueryEnable)
      .Method("Raycast", &Self::Raycast)
      .Method("ApplyShadow", &Self::ApplyShadow);
  // Needs ResBehavior, described just above, as its base. Both levels of detail are properties
  // with setters, so scripts can assign them as well as read them.
  types.Class<LodResBehavior, Self>("LodResBehavior")
      .Property("RenderLod", &LodResBehavior::RenderLod, &LodResBehavior::SetRenderLod)
      .Property("TickLod", &LodResBehavior::TickLod, &LodResBehavior::SetTickLod);
}

}  // namespace quorvel
