/*
 * Looks up a component on a scene object by class name and hands it out, wrapped if a wrapper
 * callback is set. The variant for components goes to their scene object and runs the same search.
 * The callback is shared state in a global slot, so setting it affects later lookups through
 * either way.
 */
#include "foundation/helpers/extented_component.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type_info.h"
#include "engine/scene/scene_object.h"

namespace quorvel {
namespace {

struct Hooks {
  Callback<Ref<Object>(Component&)> wrapper;
};

/// By the name of the component's own class, not of a class it derives from.
bool IsNamed(const Component& component, std::string_view name) {
  const reflect::TypeInfo& type = reflect::ClassOf(component);
  return type.Name() == name || type.FullName() == name;
}

}  // namespace

Callback<Ref<Object>(Component&)>& ExtentedInstance::Wrapper() { return Global<Hooks>().wrapper; }

Ref<Object> ExtentedInstance::GetComponentEx(const SceneObject& object, std::string_view type) {
  Component* found = object.Search(SceneObject::Scope::Self, true, [&](Component& one) { return IsNamed(one, type); });
  // A failed search gives an empty reference and never reaches the callback.
  return found && Wrapper() ? Wrapper()(*found) : Ref<Object>(found);
}

Ref<Object> ExtentedComponent::GetComponentEx(const Component& component, std::string_view type) {
  // The component must belong to an object, which is dereferenced untested.
  return ExtentedInstance::GetComponentEx(*component.GetSceneObject(), type);
}

void DescribeGetComponentEx(reflect::Registry& types) {
  types.Extend<SceneObject>().Method("GetComponentEx", &ExtentedInstance::GetComponentEx);
  types.Extend<Component>().Method("GetComponentEx", &ExtentedComponent::GetComponentEx);
}

}  // namespace quorvel
