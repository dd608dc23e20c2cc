#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "world/materials/material_types.h"

namespace quorvel {

class AnyAsset;
class Material;
class RendererController;
class ResourceRequest2;

/// One material layer on one renderer: it loads a template, makes its own copy of it and counts its life.
class MaterialInfo final : public Object {
 public:
  static std::string& MainTexName();

  /// `lifeTime` is in seconds; a negative one never ends.
  void Init(RendererController& renderController, std::string_view name, float lifeTime, EMaterialType matType);
  /// Starts the life again, with the material that it has.
  void Reset(RendererController& renderController, float lifeTime, EMaterialType matType);
  void Tick(float deltaTime);
  void Release();

  bool IsEnd() const { return m_LifeTime >= 0 && m_LifeTime <= m_Time; }
  bool IsLoading() const { return m_isLoading; }
  /// The name of the resource that is loading or loaded.
  std::string Name() const;
  float Time() const { return m_Time; }
  float InitTime() const { return m_InitTime; }
  EMaterialType MatType() const { return m_MatType; }
  const Ref<Material>& MatTemplete() const { return m_MatTemplete; }
  /// The layer's own copy, once the template has arrived.
  std::span<const Ref<Material>> Materials() const { return {&_material, static_cast<size_t>(MaterialCount())}; }
  int MaterialCount() const { return _material ? 1 : 0; }

 private:
  void TakeTemplate();
  void OnMatTemleteLoaded(const Ref<Material>& loaded);

  float m_LifeTime = 0;
  float m_Time = 0;
  float m_InitTime = 0;
  Ref<ResourceRequest2> _request2;
  Ref<AnyAsset> _anyAsset;
  EMaterialType m_MatType = EMaterialType::Main;
  Ref<Material> m_MatTemplete;
  Ref<Material> _material;
  Weak<RendererController> _mRenderController;
  bool m_isLoading = false;
};

}  // namespace quorvel
