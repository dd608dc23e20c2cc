#pragma once

#include <optional>
#include <string>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"
#include "resources/loading/reference_count.h"

namespace quorvel {

class DataAsset;
class EngineObject;
class Font;
class ImageTexture;
class Material;
class MotionClip;
class ResourceObject;
class RFile;
class SceneObject;
class Shader;
class Sprite;
class Texture;

/// A holder's grip on one loaded resource. The holder must `Release` it; merely dropping it keeps the resource loaded.
class AnyAsset final : public Object, public ITaker {
 public:
  /// Takes over the one reference that its creator added.
  explicit AnyAsset(Ref<ResourceObject> ro) : _ro(std::move(ro)), _held(_ro ? 1 : 0) {}

  /// None once released.
  std::optional<std::string> ResourceName() const;
  int ReferenceCount() const;

  // Each view is none when the resource is of another class, released or gone.

  /// The loaded object as any class: `asset->As<Mesh>()`, `asset->As<Template>()`.
  template <class T>
  Ref<T> As() const {
    return RawObject().template As<T>();
  }
  /// The dormant root of a template.
  Handle<SceneObject> instance() const;
  Ref<Texture> texture() const;
  Ref<ImageTexture> texture2D() const;
  /// Always none: the engine has no volume textures.
  Ref<Texture> texture3D() const { return nullptr; }
  Ref<Shader> shader() const;
  Ref<Material> material() const;
  Ref<RFile> rfile() const;
  Ref<DataAsset> dataAsset() const;
  Ref<Sprite> sprite() const;
  /// Any engine object; for a template, its root.
  Ref<EngineObject> engineObj() const;
  Ref<MotionClip> animationClip() const;
  Ref<Font> font() const;

  /// Gives back one of the grip's own references: true when that was the resource's last. The grip lets go once it
  /// holds none, so a grip released again answers false and never gives back another holder's reference.
  bool Release();
  /// Like `Release`, but the resource is destroyed at once and never waits in the unused cache.
  bool ReleaseImmediately();
  void IncreaseReferenceCount();
  /// Gives back a reference that `IncreaseReferenceCount` added; the grip's last one only `Release` gives back.
  void DecreaseReferenceCount();

  /// A live copy of a template, from its pool if it has one; none for any other resource.
  Handle<SceneObject> SpawnInstance();
  /// Gives back what `SpawnInstance` made.
  void Recycle(Handle<SceneObject> spawned);

 private:
  Ref<Object> RawObject() const;
  bool ReleaseBy(bool (ResourceObject::*release)());

  Ref<ResourceObject> _ro;
  /// The references that this grip holds: the one it took over and those it added since.
  int _held;
};

void DescribeAnyAsset(reflect::Registry& types);

}  // namespace quorvel
