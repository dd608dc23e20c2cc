// InstanceHelper, ComponentHelper and TransformHelper: cheap access for scripts, in which vectors and rotations cross
// as separate numbers. On a missing target a setter does nothing and a getter gives a neutral value.

#include "core/scripting/lua_call_helpers.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/controls/button.h"

namespace quorvel {
namespace {

using Helper = reflect::ClassBuilder<void>;

Transform* TransformOf(const SceneObject* object) { return object ? object->GetTransform().Get() : nullptr; }
Transform* TransformOf(const Component* component) { return component ? component->GetTransform().Get() : nullptr; }
SceneObject* HostOf(SceneObject* object) { return object; }
SceneObject* HostOf(const Component* component) { return component ? component->GetSceneObject().Get() : nullptr; }

template <class Target, auto kGet, const Vec3& kNeutral = kZero>
void GetVector(Target* target, float& x, float& y, float& z) {
  const Transform* transform = TransformOf(target);
  const Vec3 vector = transform ? (transform->*kGet)() : kNeutral;
  x = vector.x;
  y = vector.y;
  z = vector.z;
}

template <class Target, auto kSet>
void SetVector(Target* target, float x, float y, float z) {
  if (Transform* transform = TransformOf(target)) (transform->*kSet)({x, y, z});
}

template <class Target, auto kGet>
void GetRotation(Target* target, float& x, float& y, float& z, float& w) {
  const Transform* transform = TransformOf(target);
  const Quat rotation = transform ? (transform->*kGet)() : kNoRotation;
  x = rotation.x;
  y = rotation.y;
  z = rotation.z;
  w = rotation.w;
}

template <class Target, auto kSet>
void SetRotation(Target* target, float x, float y, float z, float w) {
  if (Transform* transform = TransformOf(target)) (transform->*kSet)(MakeQuat(x, y, z, w));
}

template <class Target, const Vec3& kAxis>
void SetAxis(Target* target, float x, float y, float z) {
  if (Transform* transform = TransformOf(target)) transform->SetRotation(FromToRotation(kAxis, {x, y, z}));
}

template <class Target, class Parent>
void SetParent(Target* target, Parent* parent, bool worldPositionStays) {
  Transform* transform = TransformOf(target);
  if (transform && parent) transform->SetParent(TransformOf(parent), worldPositionStays);
}

template <class Target>
Handle<Transform> GetParentTransform(Target* target) {
  return target ? TransformOf(target)->Parent() : nullptr;
}

template <class Target>
Handle<SceneObject> GetParentInstance(Target* target) {
  return HostOf(GetParentTransform(target).Get());
}

template <class Target>
void SetSiblingIndex(Target* target, int index) {
  if (target) TransformOf(target)->SetSiblingIndex(index);
}

template <class Target>
Handle<Component> AddComponent(Target* target, const reflect::TypeInfo& type) {
  if (!target) return nullptr;
  const Ref<Component> component = type.Create().Cast<Component>();
  HostOf(target)->Attach(component);
  return component;
}

template <class T>
void DescribePose(Helper& helper) {
  helper.StaticMethod("GetPos", &GetVector<T, &Transform::Position>)
      .StaticMethod("SetPos", &SetVector<T, &Transform::SetPosition>)
      .StaticMethod("GetLocalPos", &GetVector<T, &Transform::LocalPosition>)
      .StaticMethod("SetLocalPos", &SetVector<T, &Transform::SetLocalPosition>)
      .StaticMethod("GetRight", &GetVector<T, &Transform::Right, kRight>)
      .StaticMethod("GetUp", &GetVector<T, &Transform::Up, kUp>)
      .StaticMethod("GetForward", &GetVector<T, &Transform::Forward, kForward>)
      .StaticMethod("GetRot", &GetRotation<T, &Transform::Rotation>)
      .StaticMethod("SetRot", &SetRotation<T, &Transform::SetRotation>)
      .StaticMethod("GetLocalRot", &GetRotation<T, &Transform::LocalRotation>)
      .StaticMethod("SetLocalRot", &SetRotation<T, &Transform::SetLocalRotation>)
      .StaticMethod("GetEulerAngles", &GetVector<T, &Transform::EulerAngles>)
      .StaticMethod("SetEulerAngles", &SetVector<T, &Transform::SetEulerAngles>)
      .StaticMethod("GetLocalEulerAngles", &GetVector<T, &Transform::LocalEulerAngles>)
      .StaticMethod("SetLocalEulerAngles", &SetVector<T, &Transform::SetLocalEulerAngles>)
      .StaticMethod("GetLocalScale", &GetVector<T, &Transform::LocalScale, kOne>)
      .StaticMethod("SetLocalScale", &SetVector<T, &Transform::SetLocalScale>);
}

/// What all the helpers offer, for targets of class `T`.
template <class T>
void DescribeCommon(Helper& helper) {
  DescribePose<T>(helper);
  helper.StaticMethod("GetParentTransform", &GetParentTransform<T>)
      .StaticMethod("SetParent", &SetParent<T, SceneObject>, Defaults(true))
      .StaticMethod("SetParent", &SetParent<T, Component>, Defaults(true))
      .StaticMethod("GetChildCount", [](T* target) { return target ? TransformOf(target)->ChildCount() : 0; })
      .StaticMethod("GetName", [](T* target) { return target ? target->Name() : std::string(); })
      .StaticMethod("SetName", [](T* target, std::string_view name) { target ? target->SetName(name) : void(); })
      .StaticMethod("GetActive", [](T* target) { return target && HostOf(target)->ActiveSelf(); })
      .StaticMethod("SetActive", [](T* target, bool active) { target ? HostOf(target)->SetActive(active) : void(); })
      .StaticMethod("GetInstanceInstanceID", [](T* target) { return target ? HostOf(target)->InstanceId() : 0; });
}

template <class T>
void DescribeAxesAndOrder(Helper& helper) {
  helper.StaticMethod("SetRight", &SetAxis<T, kRight>)
      .StaticMethod("SetUp", &SetAxis<T, kUp>)
      .StaticMethod("SetForward", &SetVector<T, &Transform::SetForward>)
      .StaticMethod("SetSiblingIndex", &SetSiblingIndex<T>)
      .StaticMethod("SetAsLastSibling", [](T* target) { SetSiblingIndex(target, -1); });
}

void SetColor(SceneObject* object, float r, float g, float b, float a) {
  const Handle<MeshRenderer> renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
  if (const Ref<Material> material = renderer ? renderer->OwnMaterial() : nullptr) material->SetMainColor({r, g, b, a});
}

bool HasEnabledFlag(const Component* component) { return component && !Component::Is<Transform>(*component); }

Handle<Button> GetBlockerBtn(Component* component) {
  const Handle<Transform> blocker = component ? component->GetTransform()->Find("Blocker") : nullptr;
  return blocker ? blocker->GetComponent<Button>() : nullptr;
}

void DescribeInstanceHelper(Helper helper) {
  DescribeCommon<SceneObject>(helper);
  DescribeCommon<Component>(helper);
  DescribeAxesAndOrder<SceneObject>(helper);
  helper.StaticMethod("GetParentInstance", &GetParentInstance<SceneObject>)
      .StaticMethod("GetParentInstance", &GetParentInstance<Component>)
      .StaticMethod("SetSiblingIndex", &SetSiblingIndex<Component>)
      .StaticMethod("AddComponent", &AddComponent<SceneObject>)
      .StaticMethod("AddComponent", &AddComponent<Component>)
      .StaticMethod("SetColor", &SetColor)
      .StaticMethod("GetSkipUpdate", [](SceneObject* object) { return object && object->SkipsUpdate(); })
      .StaticMethod("SetSkipUpdate", [](SceneObject* object, bool skip) {
        if (object) object->SetSkipsUpdate(skip);
      });
}

void DescribeComponentHelper(Helper helper) {
  DescribeCommon<Component>(helper);
  helper.StaticMethod("AddComponent", &AddComponent<Component>)
      .StaticMethod("GetBlockerBtn", &GetBlockerBtn)
      .StaticMethod("GetActiveInHierarchy",
                    [](Component* target) { return target && HostOf(target)->ActiveInHierarchy(); })
      .StaticMethod("GetEnable", [](Component* target) { return HasEnabledFlag(target) && target->Enabled(); })
      .StaticMethod("SetEnable", [](Component* target, bool enabled) {
        if (HasEnabledFlag(target)) target->SetEnabled(enabled);
      });
}

void DescribeTransformHelper(Helper helper) {
  DescribeCommon<Transform>(helper);
  DescribeAxesAndOrder<Transform>(helper);
  helper.StaticMethod("GetScale", &GetVector<Transform, &Transform::LossyScale, kOne>)
      .StaticMethod("SetAsFirstSibling", [](Transform* target) { SetSiblingIndex(target, 0); });
}

}  // namespace

void DescribeObjectHelpers(reflect::Registry& types) {
  DescribeInstanceHelper(types.StaticClass("Framework.LuaCallUtil.InstanceHelper"));
  DescribeComponentHelper(types.StaticClass("Framework.LuaCallUtil.ComponentHelper"));
  DescribeTransformHelper(types.StaticClass("Framework.LuaCallUtil.TransformHelper"));
}

}  // namespace quorvel
