#pragma once

#include "engine/reflect/forward.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

/// The scene as a whole.
class Scene {
 public:
  /// "main" until another scene is opened.
  static const std::string& ActiveName();
  /// Destroys every root that is not marked to survive, and gives the scene its new name.
  static void Open(std::string_view name);

  /// In sibling order; dormant objects are left out.
  static std::vector<Handle<SceneObject>> Roots();

  /// The components of that class on active objects, in hierarchy order.
  template <class T>
  static std::vector<Handle<T>> FindAll() {
    std::vector<Handle<T>> found;
    for (const Handle<SceneObject>& root : Roots()) {
      if (!root->ActiveInHierarchy()) continue;
      for (const Handle<T>& component : root->GetComponentsInChildren<T>()) found.push_back(component);
    }
    return found;
  }
  template <class T>
  static Handle<T> FindFirst() {
    const std::vector<Handle<T>> found = FindAll<T>();
    return found.empty() ? nullptr : found.front();
  }

  /// Runs one pass over the live components. The frame loop runs the first three; the overlay runs the others.
  static void RunPass(ComponentPass pass);
  /// Whether any live component may want `pass`.
  static bool HasPass(ComponentPass pass);
};

/// The names of the 32 layers. The engine names 0 "Default" and 5 "UI"; the game names the rest.
class LayerNames {
 public:
  static constexpr int kCount = 32;

  /// -1 for an unknown name.
  static int Find(std::string_view name);
  /// Empty for a layer without a name.
  static std::string NameOf(int layer);
  static void Set(int layer, std::string_view name);
};

void DescribeScenes(reflect::Registry& types);

}  // namespace quorvel
