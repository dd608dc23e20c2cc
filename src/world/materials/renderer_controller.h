#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "world/materials/material_types.h"

namespace quorvel {

class Material;
class MaterialInfo;
class MeshRenderer;
class Renderer;
class Texture;
class Transform;
struct DynamicMeshHandle;

/// Owns all that the game changes about one renderer's look: material layers, property values, render queues and
/// visibility. While a mesh renderer's look is untouched it is switched off and drawn in a shared batch.
class RendererController final : public Object {
 public:
  /// A renderer whose first material has this property at 1 takes no layers.
  static constexpr std::string_view NO_USE_MATERIAL_EFFECT = "NO_USE_MATERIAL_EFFECT";
  static constexpr std::string_view MaterialInfoPoolName = "MaterialInfo";
  /// The types of `CopyMaterialProperty`.
  static constexpr int kCopyTexture = 0;
  static constexpr int kCopyFloat = 1;

  static bool DYNAMIC_MESH_ENABLE();

  /// Set one value straight on a material, when there is one.
  static void SetMaterialInt(const Ref<Material>& material, std::string_view name, int value);
  static void SetMaterialFloat(const Ref<Material>& material, std::string_view name, float value);
  static void SetMaterialFloat(const Ref<Material>& material, std::string_view name, Color value);
  static void SetMaterialVector(const Ref<Material>& material, std::string_view name, Vec4 value);
  static void SetMaterialMatrix(const Ref<Material>& material, std::string_view name, const Mat4& value);
  static void SetMaterialTexture(const Ref<Material>& material, std::string_view name, Ref<Texture> value);

  void Init(const Handle<Renderer>& renderer, bool supportDynamic);
  void Release();
  /// Leave and join the batch, as the model goes into its pool and comes out.
  void Recycle() { ReleaseDMHandle(); }
  void Reuse() { InitDMHandle(); }
  /// Changes of layers show from here.
  void Tick(float deltaTime);

  const Handle<Renderer>& GetRenderer() const { return _renderer; }
  /// Whether a layer's template is still on its way.
  bool IsLoading() const { return m_IsLodingMaterial; }
  /// Whether a batch draws in the renderer's place.
  bool IsBatched() const { return _dmEnable; }

  /// The renderer's materials as they were when they were first needed.
  const std::vector<Ref<Material>>& OriginMaterials();
  int OriginMaterialCount() const { return static_cast<int>(m_OriginMaterials.size()); }
  /// Whether the origin materials are captured, capturing them now if need be; an empty capture counts.
  bool HasOriginMaterials() {
    OriginMaterials();
    return _hasOrigin;
  }
  void ResetOrigionMaterial();
  /// The renderer's own copy of its first material, which then also is what a revert goes back to.
  Ref<Material> OwnMaterial();

  /// Adds a layer; the same template twice in a row restarts it. A negative life never ends.
  void SetMaterial(std::string_view matName, float lifeTime, EMaterialType matType);
  /// But for `ResidentOnly`, it reverts the property values too.
  void RevertMaterial(RevertType revertType);
  Ref<MaterialInfo> GetMaterialInfo(std::string_view matName) const;

  void SetMaterialProperty(std::string_view key, const MaterialValue& value);
  void CopyMaterialProperty(int index, std::string_view propertyName, int type);
  /// A revert restores the queue from before the latest call.
  void SetMaterialRenderQueue(int index, int renderQueue);
  void RevertMaterialProperty();
  /// On the first material itself, so every renderer that shares it sees the change.
  void EnableKeyword(std::string_view key);
  void DisableKeyword(std::string_view key);

  void SetRendererEnable(bool enable);
  void SetDynamicMeshEnable(bool enable);
  /// Passes the renderer's shadow settings to its batch.
  void SetShadow();

  // The pool of layer records, which is made when the first record is taken.

  static Ref<MaterialInfo> GetMaterialInfoFromPool();
  static void MaterialInfoRecycle(Ref<MaterialInfo> info);
  static int PoolsRecycleCount();
  static int PoolMaxCacheSize();
  static void SetPoolMaxCacheSize(int size);
  static void ClearPools();

 private:
  bool isCanChangeMaterial();
  void SortMatsInfo();
  void TickLayers(float deltaTime);
  std::vector<Ref<Material>> CombineLayers();
  void ApplyMaterials(std::vector<Ref<Material>> materials);
  void SetKeyword(std::string_view key, bool enabled);
  /// Layers or property values, which a batch cannot draw: showing the renderer or reverting keeps it unbatched then.
  bool HasOwnLook() const;

  void InitDMHandle();
  void ReleaseDMHandle();
  void UpdateDynamicMesh();
  bool _CheckNeedUpdateDynamicMesh();
  void _RecordLastInfo();

  Handle<Renderer> _renderer;
  Handle<Transform> _rendererTransform;
  /// The renderer again, if it may be batched.
  Handle<MeshRenderer> _filter;
  std::vector<Ref<Material>> m_OriginMaterials;
  bool _hasOrigin = false;
  /// By kind, then oldest first.
  std::vector<Ref<MaterialInfo>> m_MatsInfos;
  std::string m_lastMaterial;
  /// By material index; 0 means that nothing is remembered.
  std::vector<int> renderQueueCatch;
  bool m_IsLodingMaterial = false;
  bool m_isDirty = false;

  bool _renderEnable = false;
  bool _dmEnable = false;
  Ref<DynamicMeshHandle> _dmHandle;
  uint32_t _lastPoseVersion = 0;
  Vec3 _lastPos;
  Vec3 _lastScale;
  Quat _lastRot;
};

void DescribeRendererController(reflect::Registry& types);

}  // namespace quorvel
