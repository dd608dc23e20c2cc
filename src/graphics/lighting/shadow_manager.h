#pragma once

#include <vector>

#include "engine/base/math/color.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton_component.h"
#include "resources/resource_request.h"

namespace quorvel {

class IShadowCaster;
class Material;
class Mesh;

/// Draws all plane shadows near the camera as one mesh, which it rebuilds only when one of them changes.
class ShadowMesh final : public Component, public ILoadResourceListener {
 public:
  static constexpr std::string_view SHADOW_MATERIAL_PATH = "prefab/material_templete/shadow/material/shadow.mat";
  static constexpr float SHADOW_HEIGHT_OFFSET = 0.015f;
  /// With more, the mesh stays as it was.
  static constexpr size_t kMaxVertices = 64999;

  /// The main camera's transform, around which shadows are drawn.
  static Handle<Transform> CamTarget();
  /// How far from the camera, across the ground, shadows are drawn.
  static float VisisbleDis();
  /// For this frame.
  void AddCaster(IShadowCaster& caster);
  void ClearCasters() { _casters.clear(); }
  /// Forgotten when the material has not loaded yet.
  void SetColor(Color col);
  /// Answers whether the shadows to draw have changed.
  bool FindActiveShadows();
  void CreateGeometryNew();
  /// None before the first shadow.
  const Ref<Mesh>& GetMesh() const { return _mesh; }
  /// Makes the mesh when missing; clears it, and sets `rebuildIndices`, when it must be filled anew.
  Ref<Mesh> GetMesh(bool& rebuildIndices, int vertexCount);
  void UnloadMaterial();
  void Release();

  float heightOffset = SHADOW_HEIGHT_OFFSET;

 private:
  void OnCreate() override;
  void OnDestroy() override { UnloadMaterial(); }
  void OnLateFrame() override { CreateGeometryNew(); }
  void OnLoaded(ResourceRequest2& request) override;
  void Rebuild();

  std::vector<Weak<IShadowCaster>> _casters;
  /// The centre and half the side of each quad.
  std::vector<Vec4> _activeShadows;
  Ref<Mesh> _mesh;
  Ref<Material> _material;
  Ref<AnyAsset> _materialAsset;
  bool _isLoading = false;
};

/// Decides each frame which shadow every caster gets: none, a plane shadow or one of the engine's.
class ShadowManager final : public SingletonComponent<ShadowManager> {
 public:
  /// The levels of `ShadowQualitySetting`: none, plane shadows near the camera, and the engine's own shadows.
  static constexpr int SHADOW_DISABLE = 0;
  static constexpr int SHADOW_PLANE = 1;
  static constexpr int SHADOW_REAL_TIME = 2;
  /// Taken from a caster's shadow type before it is classified.
  static constexpr int SHADOW_TYPE_OFFSET = 0;
  static constexpr std::string_view SHADOW_MESH = "ShadowMesh";

  /// Replaces a caster that has the same `ShadowGUID`. Static actors are ignored.
  void AddCaster(IShadowCaster& caster);
  /// `setNull` also switches its shadows off.
  void RemoveCaster(IShadowCaster& caster, bool setNull);
  /// The plane shadows' colour, once their material has loaded; the day-time clock sets it.
  void SetShadowColor(Color col) { GetShadowMesh().SetColor(col); }
  /// Any level but the first two switches the engine's hard shadows on.
  void ShadowQualitySetting(int level);
  /// Made on first use.
  ShadowMesh& GetShadowMesh();
  /// Destroys the shadow mesh; the next use makes a new one. A failure is logged.
  void ClearGeometry();

  /// The four steps of the frame for one caster: no shadow, a plane one, the engine's by distance, the engine's.
  static void UpdateShadowNone(IShadowCaster& caster);
  void UpdateShadowPlane(IShadowCaster& caster);
  static void UpdateShadowReal(IShadowCaster& caster, int renderLodLevel);
  static void UpdateShadowRealForce(IShadowCaster& caster);

  /// As `ShadowQualitySetting` last set it.
  int GlobleShadowLevel = SHADOW_DISABLE;

 private:
  void OnSingletonRelease() override { ClearGeometry(); }
  void OnFrame() override;
  void UpdateCaster(IShadowCaster& caster, int renderLodLevel);

  Handle<ShadowMesh> _shadowMesh;
  OrderedMap<int32_t, Weak<IShadowCaster>> _casters;
};

void DescribeShadowManager(reflect::Registry& types);

}  // namespace quorvel
