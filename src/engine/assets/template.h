#pragma once

#include <string_view>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class SceneObject;

/// A tree of scene objects to make copies of; stored as ".prefab" or ".scene".
///
/// The tree is dormant: it is outside the scene and its components get no callbacks. It dies with the template, so a
/// stored field that names one is best a `Ref<Template>`, though a `Handle<SceneObject>` on the root is saved too.
class Template : public Asset {
 public:
  /// Starts with an empty root to build on.
  explicit Template(std::string_view name = {});
  /// Takes over a dormant tree.
  explicit Template(Handle<SceneObject> root);
  ~Template() override;

  /// A template of a copy of `source` and everything below it.
  static Ref<Template> From(const SceneObject& source);
  /// The template whose tree holds `object`, or none.
  static Ref<Template> Holding(const SceneObject& object);

  Handle<SceneObject> Root() const { return _root; }
  /// A live copy of the tree at the top of the scene; `InstantiateObject` of a template gives the same.
  Handle<SceneObject> Spawn() const;

 private:
  void OnDestroy() override;

  Handle<SceneObject> _root;
};

void DescribeTemplate(reflect::Registry& types);

}  // namespace quorvel
