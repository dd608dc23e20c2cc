/*
 * Wraps one scene object so that it can be posed, pooled and disposed as a unit. Construction
 * builds the query and sound controllers around the object; Recycle parks it under the recycle
 * root, Reuse returns it to the node root with a fresh pose, and disposal tears down controllers,
 * resource and object. Setting a position, rotation or scale ends in the setters that take a
 * space, which subclasses can override. The global Nodes holds the common root and the nodes kept
 * alive by Carry, and the Describe functions publish the class to scripts.
 */
#include "world/nodes/node.h"

#include <unordered_set>

#include "core/application.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/helpers/transform_util.h"
#include "foundation/instance_creator.h"
#include "resources/pools/instance_recycler.h"
#include "world/nodes/res_behavior.h"
#include "world/nodes/script_trace.h"

namespace quorvel {
namespace {

// Shared by all nodes through Global. The root is made on first need; carriers holds a reference
// to each node after Carry, so such a node lives until _DoDispose erases it, even when nothing
// else holds it.
struct Nodes {
  Handle<Transform> root;
  std::unordered_set<Ref<Node>> carriers;
};

bool IsPositive(Vec3 scale) { return scale.x > 0 && scale.y > 0 && scale.z > 0; }

}  // namespace

// Unnamed until its holder names it; "no_catalogue" is only the creation label that the profilers see.
Node::Node() : Node(InstanceCreator::New()) { SetParent(GetNodeRoot()); }

// The instance must not be null, as it is dereferenced here. The default constructor delegates to
// this one, so the count goes up once per node, and _DoDispose takes it down again.
Node::Node(Handle<SceneObject> instance)
    : _instance(instance),
      _transform(instance->GetTransform()),
      _queryController(std::in_place, *instance),
      _sfxController(std::in_place, instance) {
  ++ObjectCount;
}

Handle<Transform> Node::GetNodeRoot() {
  // A reference, so that a root made below is stored for the next call. It can still be null on
  // return, when creation fails or the application is quitting.
  Handle<Transform>& root = Global<Nodes>().root;
  if (!root && !MainState::IsQuiting()) Guarded([&] { root = InstanceCreator::New("NodeRoot")->GetTransform(); });
  return root;
}

void Node::SetName(std::string_view name) {
  if (_instance) _instance->SetName(name);
}

void Node::Carry(Ref<quorvel::ResBehavior> behavior) {
  ResBehavior = std::move(behavior);
  Global<Nodes>().carriers.emplace(this);
}

void Node::Recycle() {
  if (IsDisposed()) return;
  // Set before the guarded work, so the node counts as recycled even if a step of _DoRecycle
  // fails.
  _recycled = true;
  Guarded([&] { _DoRecycle(); });
}

void Node::Reuse() {
  if (IsDisposed()) return;
  Guarded([&] { _DoReuse(); });
  // Cleared after _DoReuse, so IsRecycled still answers true while the resource and the pose are
  // being restored.
  _recycled = false;
}

void Node::_DoRecycle() {
  _queryController->Recycle();
  if (ResBehavior) ResBehavior->Recycle();
  // Keeping the world pose would be wasted work, since _DoReuse sets a new one.
  SetParent(InstanceRecycler::RecycleRoot(), false);
}

void Node::_DoReuse() {
  _queryController->Reuse();
  if (ResBehavior) ResBehavior->Reuse();
  // The parent comes first, so that the pose set next is not altered by a later move in the
  // hierarchy. The calls reach the virtual setters, so a subclass also drops what it tracks, such
  // as running moves. Activation comes last, when the pose is in place.
  SetParent(GetNodeRoot());
  SetPosition(kZero);
  SetRotation(kNoRotation);
  SetScale(1.0f);
  SetActive(true);
}

void Node::_DoDispose(bool) {
  --ObjectCount;
  // From here IsValid is false, so the node's sound methods do nothing during the rest of the
  // disposal.
  _sfxController.reset();
  // Each step on its own, so that a failing one does not keep the resource or the object alive.
  Guarded([&] { _queryController->Dispose(); });
  _queryController.reset();
  if (ResBehavior) Guarded([&] { ResBehavior->Dispose(); });
  Guarded([&] { InstanceCreator::Destroy(_instance); });
  // Done last, as it may release the final reference to this node. Without an existing Nodes there
  // is nothing to erase.
  if (Nodes* nodes = ExistingGlobal<Nodes>()) nodes->carriers.erase(this);
}

void Node::SetQueryInfo(const InstancePlayInfo& info) {
  if (IsNotDisposed()) _queryController->SetQueryInfo(info);
}

void Node::ClearQueryInfo() {
  if (IsNotDisposed()) _queryController->ClearQueryInfo();
}

bool Node::GetQueryInfo(InstancePlayInfo& info) const {
  // Cleared before the check, so that a disposed node does not leave the caller's old values in
  // place.
  info = {};
  return IsNotDisposed() && _queryController->GetQueryInfo(info);
}

bool Node::PlaySFX(std::string_view sfx) {
  // False can mean that the node is gone, the name is empty, the call failed or the controller
  // itself answered false.
  return IsValid() && !sfx.empty() && GuardedOr(false, [&] { return _sfxController->PlaySFX(sfx); });
}

void Node::StopSFX() {
  if (IsValid()) Guarded([&] { _sfxController->StopSFX(); });
}

void Node::SetSFXRTPCValue(std::string_view name, double value) {
  if (IsValid() && !name.empty()) Guarded([&] { _sfxController->SetSFXRTPCValue(name, value); });
}

void Node::ResetSFXRTPCValue(std::string_view name) {
  if (IsValid() && !name.empty()) Guarded([&] { _sfxController->ResetSFXRTPCValue(name); });
}

void Node::SetSFXSwitch(std::string_view switchGroup, std::string_view switchState) {
  if (!IsValid() || switchGroup.empty() || switchState.empty()) return;
  Guarded([&] { _sfxController->SetSFXSwitch(switchGroup, switchState); });
}

void Node::SetSFXSwitchWhoseState(const Ref<Node>& node, bool isCharacter, bool isActor) {
  SFXController* sounds = node ? node->SfxController() : nullptr;
  if (!sounds) return;
  sounds->SetIsCharacter(isCharacter);
  sounds->SetIsActor(isActor);
}

void Node::SetActive(bool active) {
  if (_instance) _instance->SetActive(active);
}

void Node::SetLayer(int layer) { LayerUtil::SetLayer(_instance, layer); }

Vec3 Node::GetPosition(Space space) const {
  if (!_transform) return kZero;
  return space == Space::World ? _transform->Position() : _transform->LocalPosition();
}

void Node::SetPosition(Vec3 position, Space space) {
  if (!_transform) return;
  space == Space::World ? _transform->SetPosition(position) : _transform->SetLocalPosition(position);
}

Quat Node::GetRotation(Space space) const {
  if (!_transform) return kNoRotation;
  return space == Space::World ? _transform->Rotation() : _transform->LocalRotation();
}

void Node::SetRotation(Quat rotation, Space space) {
  if (!_transform) return;
  GuardedWithScriptTrace(
      [&] { space == Space::World ? _transform->SetRotation(rotation) : _transform->SetLocalRotation(rotation); });
}

void Node::SetRotation(Vec3 dir, Vec3 up) {
  if (Quat rotation; TransformUtil::ToRotation(dir, up, rotation)) SetRotation(rotation);
}

void Node::SetRotationH(Vec3 dir) {
  if (Quat rotation; TransformUtil::ToRotationH(dir, rotation)) SetRotation(rotation);
}

float Node::GetAngleH() const { return TransformUtil::GetAngleH(GetRotation()); }

Vec3 Node::GetScale(Space space) const {
  if (!_transform) return kZero;
  return space == Space::World ? _transform->LossyScale() : _transform->LocalScale();
}

void Node::SetScale(float scale) {
  if (scale > 0) SetScale(Vec3(scale));
}

void Node::SetScale(Vec3 scale, Space space) {
  if (!_transform || !IsPositive(scale)) return;
  GuardedWithScriptTrace([&] {
    const Handle<Transform> parent = _transform->Parent();
    // A local scale multiplies with the parent's, so a world scale is divided by what is
    // inherited: 6 under a parent at 2 becomes a local 3. In local space, or without a parent, the
    // divisor is 1.
    const Vec3 inherited = space == Space::World && parent ? parent->LossyScale() : kOne;
    // A parent scale of 0 in any component would mean a division by zero, so the scale then stays
    // as it was.
    if (IsPositive(inherited)) _transform->SetLocalScale(scale / inherited);
  });
}

void Node::SetParent(const Handle<Transform>& parent, bool worldPositionStays) {
  if (_transform) _transform->SetParent(parent, worldPositionStays);
}

void Node::AttachChild(const Handle<Transform>& child, Vec3 position, Quat rotation, Vec3 scale) {
  if (!_transform || !child) return;
  GuardedWithScriptTrace([&] {
    child->SetParent(_transform, false);
    child->SetLocalPose(position, rotation, scale);
  });
}

void Node::AttachChild(const Ref<Node>& child, Vec3 position, Quat rotation, Vec3 scale) {
  if (IsDisposed()) return;
  GuardedWithScriptTrace([&] {
    child->SetParent(_transform, false);
    // Unlike the transform overload, this goes through the child's virtual setters: a movable
    // child ends its running moves, and a scale with a component of 0 or less is ignored.
    child->SetPosition(position, Space::Self);
    child->SetRotation(rotation, Space::Self);
    child->SetScale(scale, Space::Self);
  });
}

void Node::DetachChild(const Handle<Transform>& child) {
  // Parks the given transform whether or not it is below this node.
  if (child) child->SetParent(InstanceRecycler::RecycleRoot());
}

void Node::DetachChild(const Ref<Node>& child) {
  if (child && child->IsNotDisposed()) GuardedWithScriptTrace([&] { DetachChild(child->ProtectedTransform()); });
}

void Node::DetachChildren() {
  if (_transform) GuardedWithScriptTrace([&] { _transform->DetachChildren(); });
}

// Scripts may give and take vectors as separate numbers, which makes no garbage. Results are out values: a getter
// that is called with a nil for each, as in `node:GetPosition(nil, nil, nil)`, answers the numbers.

namespace {

using NodeClass = reflect::ClassBuilder<Node>;

void Split(Vec3 v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

void DescribeSounds(NodeClass node) {
  node.Method("IsSFXEnable", &Node::IsSFXEnable)
      .Method("PlaySFX", &Node::PlaySFX)
      .Method("StopSFX", &Node::StopSFX)
      .Method("SetSFXRTPCValue", &Node::SetSFXRTPCValue)
      .Method("ResetSFXRTPCValue", &Node::ResetSFXRTPCValue)
      .Method("SetSFXSwitch", &Node::SetSFXSwitch);
}

// Registers four methods from one pair: getter and setter with a vector, and both again with three
// numbers. Get and Set are template arguments, so the lambdas need no capture, and a call through
// Set still dispatches to a subclass's override. The usual space applies when the script names
// none: with World, SetPosition(1, 2, 3) becomes SetPosition(Vec3(1, 2, 3), Space::World).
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

template <Vec3 (Node::*Get)() const>
void DescribeAxis(NodeClass node, const char* getter) {
  node.Method(getter, Get).Method(getter, [](Node& self, float& x, float& y, float& z) {
    Split((self.*Get)(), x, y, z);
  });
}

// Quaternions have four components and so cannot use DescribeVector. For SetRotation, four numbers
// with an optional space are a quaternion, and six are a direction followed by its up.
void DescribeRotation(NodeClass node) {
  node.Method("GetRotation", Overload<Space>(&Node::GetRotation), Defaults(Space::World))
      .Method(
          "GetRotation",
          [](Node& self, float& x, float& y, float& z, float& w, Space space) {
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
  DescribeVector<&Node::GetEulerAngles, &Node::SetEulerAngles>(node, "GetEulerAngles", "SetEulerAngles", Space::World);
  DescribeAxis<&Node::GetRight>(node, "GetRight");
  DescribeAxis<&Node::GetForward>(node, "GetForward");
  DescribeAxis<&Node::GetUp>(node, "GetUp");
}

// Child is Handle<Transform> or Ref<Node>. The defaults let one registration also serve a call
// with the child alone, which puts it at the parent's origin, unrotated and at scale 1.
template <class Child>
void DescribeChildren(NodeClass node) {
  node.Method("AttachChild", Overload<const Child&, Vec3, Quat, Vec3>(&Node::AttachChild),
              Defaults(kZero, kNoRotation, kOne))
      .Method("DetachChild", Overload<const Child&>(&Node::DetachChild));
}

}  // namespace

void DescribeNode(reflect::Registry& types) {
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
  DescribeVector<&Node::GetPosition, &Node::SetPosition>(node, "GetPosition", "SetPosition", Space::World);
  // Scale defaults to local space, matching the C++ overloads without a space, whereas position
  // defaults to world space.
  DescribeVector<&Node::GetScale, &Node::SetScale>(node, "GetScale", "SetScale", Space::Self);
  DescribeRotation(node);
  DescribeChildren<Handle<Transform>>(node);
  DescribeChildren<Ref<Node>>(node);
}

}  // namespace quorvel
