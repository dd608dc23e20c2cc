#pragma once

#include <span>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/property_set.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

class Camera;
class Material;
class Mesh;

enum class ShadowCasting { Off, On, TwoSided, ShadowsOnly };

/// What a renderer draws for one camera. It must stay valid until that camera has drawn.
struct RenderGeometry {
  /// None draws nothing.
  Mesh* mesh = nullptr;
  Mat4 toWorld;
  /// From the mesh's space to the world for each bone; when given, they replace `toWorld`.
  std::span<const Mat4> bones;
};

/// A component that cameras draw. Material n draws part n of the mesh; further materials draw the last part again.
class Renderer : public Component {
 public:
  /// The first material, as it is shared with other renderers.
  Ref<Material> SharedMaterial() const;
  void SetSharedMaterial(Ref<Material> material);
  const std::vector<Ref<Material>>& SharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials);

  /// The first use replaces the shared material by a copy, named "... (Instance)", that only this renderer has.
  Ref<Material> OwnMaterial();
  const std::vector<Ref<Material>>& OwnMaterials();
  /// These are not copied by a later `OwnMaterial`.
  void SetOwnMaterial(Ref<Material> material);
  void SetOwnMaterials(std::vector<Ref<Material>> materials);

  /// The values that replace its materials' own.
  PropertySet& Properties() { return _properties; }
  /// Both copy; setting none clears.
  void GetPropertyBlock(PropertyBlock& into) const { into.CopyValues(_properties); }
  void SetPropertyBlock(const PropertyBlock* block);

  virtual Bounds WorldBounds() = 0;
  /// One that has nothing to draw now is seen by no camera and casts no shadow, and its bounds are not asked for.
  virtual bool DrawsNothing() { return false; }
  /// Called after culling and every callback of the camera; also for its shadow map. It must not change the scene.
  virtual RenderGeometry GeometryFor(const Camera& camera) = 0;

  /// Whether a camera saw it in the last frame that was drawn, or since.
  bool IsVisible() const { return _isVisible; }

  ShadowCasting shadowCasting = ShadowCasting::On;
  bool receivesShadows = true;
  /// Among transparent things a lower order draws first, before queue and distance count.
  int sortingOrder = 0;
  /// Into `Atmosphere::lightmaps`; any other value means none.
  int lightmapIndex = -1;
  /// Scale (xy) and offset (zw) of UV channel 1 in the lightmap.
  Vec4 lightmapTiling{1, 1, 0, 0};

  /// For the pipeline: the enabled renderers, in no order.
  static std::span<Renderer* const> AllEnabled();
  /// Sends `OnBecameVisible` when due, and `OnBeforeDrawn`, to its object's components.
  void SeenBy(Camera& camera);
  /// Sends `OnBecameInvisible` for those that no camera has seen since the last call.
  static void ForgetUnseen();
  /// Its object's layer, without the checks of a handle: only for an enabled renderer.
  int EnabledLayer() const { return _host->Layer(); }

 protected:
  /// A subclass that overrides these calls them.
  void OnEnable() override;
  void OnDisable() override;
  /// Its object's transform; quicker than `GetTransform` while it is enabled.
  const Transform& Pose() const { return _pose ? *_pose : *GetTransform(); }

 private:
  void MakeOwn(size_t slot);

  std::vector<Ref<Material>> _materials;
  std::vector<Weak<Material>> _ownMaterials;
  PropertySet _properties;
  int _place = -1;
  SceneObject* _host = nullptr;
  Handle<Transform> _pose;
  bool _isVisible = false;
  bool _wasSeen = false;
};

void DescribeRenderer(reflect::Registry& types);

}  // namespace quorvel
