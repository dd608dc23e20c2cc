#include "engine/scene/register.h"

#include "engine/reflect/registry.h"
#include "engine/scene/engine.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

using reflect::kStored;
using reflect::TypeInfo;
using Scope = SceneObject::Scope;

SceneObject& HostOf(SceneObject& object) { return object; }
SceneObject& HostOf(Component& component) { return *component.GetSceneObject(); }

/// Scripts look for components, and send messages, from an object or from any component on it.
template <class T>
void DescribeSearches(reflect::ClassBuilder<T> type) {
  type.Method("GetComponent", [](T& self, const TypeInfo& of) { return FindComponent(HostOf(self), of); })
      .Method("GetComponents", [](T& self, const TypeInfo& of) { return FindComponents(HostOf(self), of); })
      .Method(
          "GetComponentInChildren",
          [](T& self, const TypeInfo& of, bool all) { return FindComponent(HostOf(self), of, Scope::Children, all); },
          Defaults(false))
      .Method(
          "GetComponentsInChildren",
          [](T& self, const TypeInfo& of, bool all) { return FindComponents(HostOf(self), of, Scope::Children, all); },
          Defaults(false))
      .Method(
          "GetComponentInParent",
          [](T& self, const TypeInfo& of, bool all) { return FindComponent(HostOf(self), of, Scope::Parents, all); },
          Defaults(false))
      .Method(
          "SendMessage",
          [](T& self, std::string_view method, const reflect::Value& argument) {
            return SendMessage(HostOf(self), method, argument);
          },
          Defaults(nullptr));
}

void DescribeObjects(reflect::Registry& types) {
  types.Class<EngineObject>("EngineObject")
      .Property("Name", &EngineObject::Name, &EngineObject::SetName)
      .Property("InstanceId", &EngineObject::InstanceId)
      .StaticMethod("Destroy", &Destroy, Defaults(0.0f))
      .StaticMethod("DestroyNow", &DestroyNow)
      .StaticMethod("Instantiate", &InstantiateObject);

  DescribeSearches(
      types.Class<SceneObject, EngineObject>("SceneObject")
          .StaticMethod("New", &SceneObject::Create, Defaults("", nullptr))
          .StaticMethod("Find", &SceneObject::Find)
          .StaticMethod("FindWithTag", &SceneObject::FindWithTag)
          .Property("Transform", &SceneObject::GetTransform)
          .Property("ActiveSelf", &SceneObject::ActiveSelf, &SceneObject::SetActive)
          .Property("ActiveInHierarchy", &SceneObject::ActiveInHierarchy)
          .Property("Layer", &SceneObject::Layer, &SceneObject::SetLayer)
          .Property("Tag", &SceneObject::Tag, &SceneObject::SetTag)
          .Property("SkipsUpdate", &SceneObject::SkipsUpdate, &SceneObject::SetSkipsUpdate)
          .Method("SetActive", &SceneObject::SetActive)
          .Method("SurviveSceneLoads", &SceneObject::SurviveSceneLoads)
          .Method("AddComponent", [](SceneObject& self, const TypeInfo& of) { return AddComponent(self, of); }));

  DescribeSearches(types.Class<Component, EngineObject>("Component")
                       .Property("SceneObject", &Component::GetSceneObject)
                       .Property("Transform", &Component::GetTransform)
                       .Property("Enabled", &Component::Enabled, &Component::SetEnabled, kStored)
                       .Property("IsLive", &Component::IsLive)
                       .Method("StopAllRoutines", &Component::StopAllRoutines));
}

void DescribeTransform(reflect::Registry& types) {
  types.Enum<Space::World, Space::Self>("Space");
  types.Class<Transform, Component>("Transform")
      .Property("LocalPosition", &Transform::LocalPosition, &Transform::SetLocalPosition, kStored)
      .Property("LocalRotation", &Transform::LocalRotation, &Transform::SetLocalRotation, kStored)
      .Property("LocalScale", &Transform::LocalScale, &Transform::SetLocalScale, kStored)
      .Property("LocalEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
      .Property("Position", &Transform::Position, &Transform::SetPosition)
      .Property("Rotation", &Transform::Rotation, &Transform::SetRotation)
      .Property("EulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
      .Property("LossyScale", &Transform::LossyScale)
      .Property("Right", &Transform::Right)
      .Property("Up", &Transform::Up)
      .Property("Forward", &Transform::Forward, &Transform::SetForward)
      .Property("LocalToWorld", &Transform::LocalToWorld)
      .Property("WorldToLocal", &Transform::WorldToLocal)
      .Property("Parent", &Transform::Parent)
      .Property("Root", &Transform::Root)
      .Property("ChildCount", &Transform::ChildCount)
      .Property("SiblingIndex", &Transform::SiblingIndex, &Transform::SetSiblingIndex)
      .Property("Path", &Transform::Path)
      .Method("Translate", &Transform::Translate, Defaults(Space::Self))
      .Method("Rotate", &Transform::Rotate, Defaults(Space::Self))
      .Method("RotateAround", &Transform::RotateAround)
      .Method("LookAt", &Transform::LookAt, Defaults(kUp))
      .Method("PointToWorld", &Transform::PointToWorld)
      .Method("PointToLocal", &Transform::PointToLocal)
      .Method("DirectionToWorld", &Transform::DirectionToWorld)
      .Method("DirectionToLocal", &Transform::DirectionToLocal)
      .Method("SetParent", &Transform::SetParent, Defaults(true))
      .Method("IsChildOf", &Transform::IsChildOf)
      .Method("GetChild", &Transform::GetChild)
      .Method("DetachChildren", &Transform::DetachChildren)
      .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .Method("Find", &Transform::Find)
      .Method("FindDescendant", &Transform::FindDescendant);
}

void DescribeRun(reflect::Registry& types) {
  types.Class<Time>("Time")
      .StaticProperty("Frame", &Time::Frame)
      .StaticProperty("Delta", &Time::Delta)
      .StaticProperty("UnscaledDelta", &Time::UnscaledDelta)
      .StaticProperty("Now", &Time::Now)
      .StaticProperty("UnscaledNow", &Time::UnscaledNow)
      .StaticProperty("RealTime", &Time::PreciseRealTime)
      .StaticProperty("Scale", &Time::Scale, &Time::SetScale)
      .StaticProperty("FixedDelta", &Time::FixedDelta, &Time::SetFixedDelta);
  types.Class<Engine>("Engine")
      .StaticProperty("IsPlaying", &Engine::IsPlaying)
      .StaticProperty("IsEditor", &Engine::IsEditor)
      .StaticProperty("HasFocus", &Engine::HasFocus)
      .StaticProperty("TargetFrameRate", &Engine::TargetFrameRate, &Engine::SetTargetFrameRate)
      .StaticMethod("Quit", &Engine::Quit, Defaults(0));
  types.Class<Scene>("Scene").StaticProperty("ActiveName", &Scene::ActiveName).StaticMethod("Roots", &Scene::Roots);
  types.Class<LayerNames>("LayerNames")
      .StaticMethod("Find", &LayerNames::Find)
      .StaticMethod("NameOf", &LayerNames::NameOf);
}

}  // namespace

void RegisterSceneGraph(reflect::Registry& types) {
  DescribeObjects(types);
  DescribeTransform(types);
  DescribeRun(types);
}

}  // namespace quorvel
