// Description helpers shared by scene objects and components, which both search for components and send messages.
#pragma once

#include "engine/reflect/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

inline SceneObject& SearchHostOf(SceneObject& object) { return object; }
inline SceneObject& SearchHostOf(Component& component) { return *component.GetSceneObject(); }

/// Scripts look for components, and send messages, from an object or from any component on it.
template <class T>
void DescribeSearches(reflect::ClassBuilder<T> type) {
  type.Method("GetComponent",
              [](T& self, const reflect::TypeInfo& of) { return FindComponent(SearchHostOf(self), of); })
      .Method("GetComponents",
              [](T& self, const reflect::TypeInfo& of) { return FindComponents(SearchHostOf(self), of); })
      .Method(
          "GetComponentInChildren",
          [](T& self, const reflect::TypeInfo& of, bool all) {
            return FindComponent(SearchHostOf(self), of, SceneObject::Scope::Children, all);
          },
          Defaults(false))
      .Method(
          "GetComponentsInChildren",
          [](T& self, const reflect::TypeInfo& of, bool all) {
            return FindComponents(SearchHostOf(self), of, SceneObject::Scope::Children, all);
          },
          Defaults(false))
      .Method(
          "GetComponentInParent",
          [](T& self, const reflect::TypeInfo& of, bool all) {
            return FindComponent(SearchHostOf(self), of, SceneObject::Scope::Parents, all);
          },
          Defaults(false))
      .Method(
          "SendMessage",
          [](T& self, std::string_view method, const reflect::Value& argument) {
            return SendMessage(SearchHostOf(self), method, argument);
          },
          Defaults(nullptr));
}

}  // namespace quorvel
