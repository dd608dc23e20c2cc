#pragma once

#include <string_view>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/engine_object.h"

namespace quorvel {

class SceneObject;
class Template;

/// The one way in which the game creates, clones and destroys objects, so that profilers can watch.
/// The catalogue is the label under which they count an object.
class InstanceCreator {
 public:
  static constexpr std::string_view kNoCatalogue = "no_catalogue";

  /// The created object (none before it exists), what it is cloned from (or none), and the catalogue.
  using CreateCallback = Event<Ref<EngineObject>, Ref<EngineObject>, const std::string&>;
  using DestroyCallback = Event<Ref<EngineObject>>;

  static CreateCallback& OnBeforeCreate();
  static CreateCallback& OnAfterCreate();
  static DestroyCallback& OnBeforeDestroy();

  static Handle<SceneObject> New(std::string_view name = {}, std::string_view catalogue = kNoCatalogue);

  /// A live copy of the template's tree.
  static Handle<SceneObject> Instantiate(const Template& original, std::string_view catalogue = kNoCatalogue);
  /// A clone of a scene object, a component (with its object) or an asset.
  template <class T>
  static Ref<T> Instantiate(const T& original, std::string_view catalogue = kNoCatalogue) {
    return Clone(original, catalogue).template Cast<T>();
  }

  /// At the end of the frame; outside play mode, at once. Ignores none.
  static void Destroy(const Handle<EngineObject>& object);

 private:
  static Ref<EngineObject> Clone(const EngineObject& original, std::string_view catalogue);
};

void DescribeInstanceCreator(reflect::Registry& types);

}  // namespace quorvel
