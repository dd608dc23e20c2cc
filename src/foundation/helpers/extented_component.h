#pragma once

#include <string_view>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class Component;
class SceneObject;

/// Finds a component by the name of its class or of a base, and gives it in its UI wrapper when it has one.
struct ExtentedInstance {
  /// Gives a component's wrapper, or the component itself. The UI's factory fills this at start-up.
  static Callback<Ref<Object>(Component&)>& Wrapper();

  static Ref<Object> GetComponentEx(const SceneObject& object, std::string_view type);
};

/// The same, from another component of the object.
struct ExtentedComponent {
  static Ref<Object> GetComponentEx(const Component& component, std::string_view type);
};

void DescribeGetComponentEx(reflect::Registry& types);

}  // namespace quorvel
