#pragma once

#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "world/materials/material_requests.h"
#include "world/nodes/lod_res_behavior.h"
#include "world/skins/expression_data.h"

namespace quorvel {

class Material;
class RendererController;
class Skeleton;
class SkinnedRenderer;

/// One swappable part of a model: a body, a garment, a face. Its renderers are bound by bone name to the model's
/// skeleton. What is asked of it while it loads is applied when it has loaded. Make one with `SkinManager`.
class Skin final : public LodResBehavior {
 public:
  using MaterialInfo = MaterialLayerRequest;
  using PropertyNames = std::vector<std::string>;

  /// By expression slot, the shader properties of the offset, the texture and the mask. Scripts may replace them.
  static PropertyNames& ExpressionProperty();
  static PropertyNames& ExpressionTexProperty();
  static PropertyNames& ExpressionMaskTexProperty();
  /// Logs an error for a slot that the tables lack.
  static bool CheckExpressionSlot(int materialIndex);

  Skin() : LodResBehavior(0) {}

  void SetName(std::string_view name);
  /// None leaves the renderers bound as they are.
  void SetSkeleton(Weak<Skeleton> skeleton);
  void SetVisible(bool visible);

  void Unload() override;
  void Tick(float deltaTime) override;
  void Dispose() override;
  /// The instance and the expression textures stay.
  void Recycle() override;
  void Reuse() override;

  // As on `RendererController`, for every skinned renderer.

  void SetMaterial(std::string_view matName, float lifeTime, EMaterialType matType);
  void RevertMaterial(RevertType clearResident);
  void SetMaterialProperty(std::string_view key, const MaterialValue& value);
  void EnableKeyword(std::string_view key);
  void DisableKeyword(std::string_view key);
  void SetMaterialRenderQueue(int index, int renderQueue);
  void CopyMaterialProperty(int index, std::string_view propertyName, int type);
  void RevertMaterialProperty();

  /// Shows the texture at `path`, at the offset `value`. Of a slot's requests before the load the first counts.
  void SetExpression(std::string_view path, int materialIndex, Vec4 value);
  void LoadTexture(std::string_view texturePath, int materialIndex);
  void UnloadTexture(int materialIndex);

  std::vector<Ref<RendererController>> RendererControllers;
  Ref<RendererController> ExpressionRendererController;

 private:
  friend class SkinManager;

  /// A renderer's own bones, from before its first binding.
  struct OwnBones {
    std::vector<Handle<Transform>> bones;
    Handle<Transform> rootBone;
  };

  void _OnLoaded() override;
  void _RebuildRendererControllers();
  void _ClearRendererControllers();
  void _ResetSkinnedMeshRendererBones();
  void BindRenderer(SkinnedRenderer& renderer, OwnBones& own) const;
  void _ResetAttachedGFXBone();
  void _DisactiveSkinBone();
  void _RevertBones();
  /// Undoes all that its model asked of it.
  void ForgetWearer();

  template <class Request>
  void ApplyToAll(Request request);
  template <class Request>
  void ApplyOrRecord(Request request);
  void _ResetPreparedMaterials();
  void _ResetPreparedMaterialProps();
  void _ClearPreparedMaterialInfo() { _preparedMaterials.clear(); }
  void _ClearPreparedMaterialProp();
  void _ClearExpressionCache() { preparedExpressionData.Clear(); }
  void _ReApplyExpressionCache();
  void _tickLoadTexture();
  void ShowTexture(int materialIndex, const ExpressionLoadData& load) const;
  /// The expression renderer's own material; none while the skin is not loaded.
  Ref<Material> FaceMaterial() const;

  Weak<Skeleton> _skeleton;
  bool _visible = true;
  /// One for each skinned renderer, once bound.
  std::vector<OwnBones> _originalBonesArray;
  std::vector<Ref<MaterialInfo>> _preparedMaterials;
  PreparedMaterialProps _preparedProps;
  PreparedMaterialCopies _prepareMaterialCopyProp;
  OrderedMap<int, ExpressionData> preparedExpressionData;
  OrderedMap<int, ExpressionLoadData> expressionResourceDatas;
};

void DescribeSkin(reflect::Registry& types);

}  // namespace quorvel
