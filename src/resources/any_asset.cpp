/*
 * Lets a holder view, spawn from and give back one loaded resource through a counted grip. The
 * typed views cast the raw object of `_ro`, so they turn to none together once `_ro` is reset.
 * `_held` counts this grip's own share of the resource's references, and `ReleaseBy` drops `_ro`
 * when that share is used up. `SpawnInstance` and `Recycle` both ask for a pool first and fall
 * back to `InstanceCreator`.
 */
#include "resources/any_asset.h"

#include "engine/animation/motion_clip.h"
#include "engine/assets/template.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphics/sprite.h"
#include "engine/widgets/text/font.h"
#include "foundation/instance_creator.h"
#include "resources/bundles/new_asset_loader.h"
#include "resources/raw/rfile.h"

namespace quorvel {

Ref<Object> AnyAsset::RawObject() const { return _ro ? _ro->RawObject() : nullptr; }

std::optional<std::string> AnyAsset::ResourceName() const {
  return _ro ? std::optional(_ro->ResourceName()) : std::nullopt;
}

// This is the resource's own count, not `_held`; it reads 0 once the grip has let go, even if
// others still hold the resource.
int AnyAsset::ReferenceCount() const { return _ro ? _ro->ReferenceCount() : 0; }

Handle<SceneObject> AnyAsset::instance() const {
  const Ref<Template> source = As<Template>();
  // An error placeholder is a plain scene object.
  return source ? source->Root() : Handle<SceneObject>(As<SceneObject>());
}

Ref<Texture> AnyAsset::texture() const { return As<Texture>(); }
Ref<ImageTexture> AnyAsset::texture2D() const { return As<ImageTexture>(); }
Ref<Shader> AnyAsset::shader() const { return As<Shader>(); }
Ref<Material> AnyAsset::material() const { return As<Material>(); }
Ref<RFile> AnyAsset::rfile() const { return As<RFile>(); }
Ref<DataAsset> AnyAsset::dataAsset() const { return As<DataAsset>(); }
Ref<Sprite> AnyAsset::sprite() const { return As<Sprite>(); }
Ref<MotionClip> AnyAsset::animationClip() const { return As<MotionClip>(); }
Ref<Font> AnyAsset::font() const { return As<Font>(); }

// Asking `instance()` first is what makes a template yield its root; the plain cast would be
// applied to the template itself.
Ref<EngineObject> AnyAsset::engineObj() const {
  if (const Handle<SceneObject> root = instance()) return root.Lock();
  return As<EngineObject>();
}

bool AnyAsset::Release() { return ReleaseBy(&ResourceObject::Release); }

bool AnyAsset::ReleaseImmediately() { return ReleaseBy(&ResourceObject::ReleaseImmediately); }

// The member pointer chooses the kind of release, so both share this bookkeeping. A grip that took
// over one reference and added two has `_held` 3: the third call brings it to 0 and resets `_ro`,
// and a fourth returns false without touching the resource.
bool AnyAsset::ReleaseBy(bool (ResourceObject::*release)()) {
  // The local reference keeps the object alive through the call, even if `_ro` is reset meanwhile.
  const Ref<ResourceObject> object = _ro;
  if (!object || _held <= 0) return false;
  --_held;
  const bool released = (object.Get()->*release)();
  // A true result means that the last reference went, so the grip lets go even if its own count is
  // still above 0.
  if (released || _held == 0) _ro.Reset();
  return released;
}

void AnyAsset::IncreaseReferenceCount() {
  if (!_ro) return;
  _ro->IncreaseReferenceCount(this);
  ++_held;
}

void AnyAsset::DecreaseReferenceCount() {
  if (!_ro || _held <= 1) return;
  _ro->DecreaseReferenceCount(this);
  --_held;
}

Handle<SceneObject> AnyAsset::SpawnInstance() {
  const Handle<SceneObject> root = instance();
  if (!root) return nullptr;
  if (const Ref<NewAsset> pooled = _ro.As<NewAsset>(); pooled && pooled->HasPool()) return pooled->SpawnInstance();
  return InstanceCreator::Instantiate(*root);
}

void AnyAsset::Recycle(Handle<SceneObject> spawned) {
  // The template itself is never recycled: destroying it would break every later spawn. Without a template the handle
  // cannot tell its own spawns from other objects, so it leaves the object to its holder.
  if (!spawned || !instance() || spawned == instance()) return;
  // Keep this test the same as in `SpawnInstance`, so that a pooled copy goes back to its pool and
  // other copies are destroyed.
  if (const Ref<NewAsset> pooled = _ro.As<NewAsset>(); pooled && pooled->HasPool()) return pooled->Recycle(spawned);
  InstanceCreator::Destroy(spawned);
}

// The strings are the names that reflection knows, apart from the C++ names, so changing one
// breaks lookups by the old string.
void DescribeAnyAsset(reflect::Registry& types) {
  types.Class<AnyAsset>("AnyAsset")
      .Property("ResourceName", &AnyAsset::ResourceName)
      .Property("ReferenceCount", &AnyAsset::ReferenceCount)
      .Property("instance", &AnyAsset::instance)
      .Property("texture", &AnyAsset::texture)
      .Property("texture2D", &AnyAsset::texture2D)
      .Property("texture3D", &AnyAsset::texture3D)
      .Property("shader", &AnyAsset::shader)
      .Property("material", &AnyAsset::material)
      .Property("rfile", &AnyAsset::rfile)
      .Property("dataAsset", &AnyAsset::dataAsset)
      .Property("sprite", &AnyAsset::sprite)
      .Property("engineObj", &AnyAsset::engineObj)
      .Property("animationClip", &AnyAsset::animationClip)
      .Property("font", &AnyAsset::font)
      .Method("Release", &AnyAsset::Release)
      .Method("ReleaseImmediately", &AnyAsset::ReleaseImmediately)
      .Method("IncreaseReferenceCount", &AnyAsset::IncreaseReferenceCount)
      .Method("DecreaseReferenceCount", &AnyAsset::DecreaseReferenceCount)
      .Method("SpawnInstance", &AnyAsset::SpawnInstance)
      .Method("Recycle", &AnyAsset::Recycle);
}

}  // namespace quorvel
