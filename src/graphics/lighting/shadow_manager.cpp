/*
 * Sorts active shadow casters each frame into no shadow, an engine shadow or a flat quad, and
 * draws the quads as one mesh. `ShadowManager::OnFrame` empties the mesh's caster list and then
 * classifies each caster: engine shadows are set on the caster itself, plane shadows are queued on
 * the `ShadowMesh`. The mesh's late-frame step compares that queue with what it drew last and
 * rebuilds its geometry on a difference, so the queue must be complete by then. The quads'
 * material arrives through a load callback, and until it does nothing is built.
 */
#include "graphics/lighting/shadow_manager.h"

#include "camera/camera_util.h"
#include "core/ticking/lod_runners.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/quality.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/instance_creator.h"
#include "graphics/game_quality_setting.h"
#include "graphics/graphic_utils.h"
#include "graphics/shader_globals.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "world/actors/actor_interface.h"
#include "world/actors/shadow_caster.h"
#include "world/actors/static_actor.h"

namespace quorvel {

void ShadowMesh::OnCreate() {
  // The answer is kept so that `UnloadMaterial` knows whether there is still a callback to
  // withdraw.
  _isLoading = ResourceManager2::Instance().LoadResourceCallback(std::string(SHADOW_MATERIAL_PATH), *this);
}

// The asset is held as long as its material is in use. The loading flag drops first, so when the
// material is missing, `UnloadMaterial` only releases the asset and does not try to withdraw a
// callback that has already run.
void ShadowMesh::OnLoaded(ResourceRequest2& request) {
  _isLoading = false;
  _materialAsset = request.ToAnyAsset();
  _material = _materialAsset ? _materialAsset->material() : nullptr;
  if (_material) return;
  Log::Error("ShadowMesh::OnLoaded mat is null path {}", SHADOW_MATERIAL_PATH);
  UnloadMaterial();
}

// May run repeatedly: `ShadowManager::ClearGeometry` reaches it through `Release` and again
// through `OnDestroy`. Each exchange empties its member before acting on the old value, so the
// asset is released and the callback withdrawn once at most.
void ShadowMesh::UnloadMaterial() {
  if (std::exchange(_isLoading, false) && ResourceManager2::HasInstance()) {
    ResourceManager2::Instance().RemoveResourceCallback(std::string(SHADOW_MATERIAL_PATH), *this);
  }
  if (_materialAsset) std::exchange(_materialAsset, nullptr)->Release();
  _material = nullptr;
}

void ShadowMesh::Release() {
  DestroyNow(GetComponent<MeshRenderer>());
  if (_mesh) _mesh->Clear();
  _casters.clear();
  _activeShadows.clear();
  UnloadMaterial();
}

void ShadowMesh::AddCaster(IShadowCaster& caster) { _casters.emplace_back(&caster); }

void ShadowMesh::SetColor(Color col) {
  if (_material) _material->SetColor(ShaderPropertyIds::COLOR, col);
}

Handle<Transform> ShadowMesh::CamTarget() { return CameraUtil::MainTrans(); }

float ShadowMesh::VisisbleDis() { return GameQualitySetting::PlaneShadowDis; }

// `_activeShadows` holds the shadows as last accepted for drawing. The casters that pass are
// packed into its slots from the front and compared slot by slot, so a changed order of casters
// also counts as a change.
bool ShadowMesh::FindActiveShadows() {
  const Handle<Transform> camera = CamTarget();
  // Answers false even if shadows were dropped here; `CreateGeometryNew` therefore tests for an
  // empty list before it looks at the answer.
  if (_casters.empty() || !camera) {
    _activeShadows.clear();
    return false;
  }
  const float reach = VisisbleDis();
  size_t count = 0;
  bool changed = false;
  for (const Weak<IShadowCaster>& caster : _casters) {
    if (!caster || !caster->CasterActive()) continue;
    const Vec4 shadow(caster->CasterPos(), caster->ShadowSize());
    const Vec3 away = Vec3(shadow) - camera->Position();
    // Height is left out, and squares are compared to spare the root. With a reach of 20, a caster
    // 12 away in x and 16 in z gives 144 + 256 = 400 and is still drawn, however far below the
    // camera it is.
    if (away.x * away.x + away.z * away.z > reach * reach) continue;
    const bool isNew = count == _activeShadows.size();
    Vec4& drawn = isNew ? _activeShadows.emplace_back() : _activeShadows[count];
    const Vec4 moved = glm::abs(drawn - shadow);
    // The slot keeps the drawn position while a move is within tolerance, so slow drift adds up
    // instead of being lost: at 0.004 a frame along one axis, the third frame reaches 0.012 and
    // triggers a redraw. A change of size has no tolerance.
    if (isNew || std::max({moved.x, moved.y, moved.z}) > 0.01f || drawn.w != shadow.w) {
      drawn = shadow;
      changed = true;
    }
    ++count;
  }
  // Slots left over belong to shadows that are gone: 3 drawn before and 2 now is a change even if
  // those 2 stand still.
  changed |= count < _activeShadows.size();
  _activeShadows.resize(count);
  return changed;
}

void ShadowMesh::CreateGeometryNew() {
  // Leaving before the comparison keeps `_activeShadows` unfilled, so the first call with a
  // material sees each shadow as new and builds the mesh.
  if (!_material) return;
  const bool changed = FindActiveShadows();
  if (_activeShadows.empty()) {
    if (_mesh && _mesh->VertexCount() > 0) _mesh->Clear();
  } else if (changed) {
    Rebuild();
  }
}

// `rebuildIndices` is read as well as written. For a mesh of 8 vertices, a request for 12 clears
// it and sets the flag, while a request for 8 with the flag down returns it untouched.
Ref<Mesh> ShadowMesh::GetMesh(bool& rebuildIndices, int vertexCount) {
  if (!_mesh) {
    _mesh = MakeRef<Mesh>();
    _mesh->SetName("shadow");
    rebuildIndices = true;
  } else if (rebuildIndices || vertexCount != _mesh->VertexCount()) {
    rebuildIndices = true;
    _mesh->Clear();
  }
  return _mesh;
}

void ShadowMesh::Rebuild() {
  Handle<MeshRenderer> renderer = GetComponent<MeshRenderer>();
  if (!renderer) {
    renderer = GetSceneObject()->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(_material);
  }
  renderer->shadowCasting = ShadowCasting::Off;
  renderer->receivesShadows = false;
  // Each quad takes 4 vertices, so 16249 quads (64996) still fit and 16250 (65000) do not.
  if (_activeShadows.size() * 4 > kMaxVertices) return;

  MeshDataCache& scratch = MeshDataCache::Get();
  scratch.Clear();
  for (const Vec4& shadow : _activeShadows) {
    // Must come before the corners are added, while the vertex count is still the index of the
    // quad's first corner. The second quad starts at 4 and gets 6, 5, 4 and 5, 6, 7: two triangles
    // that share an edge and wind the same way.
    for (const int corner : {2, 1, 0, 1, 2, 3})
      scratch.TrianglesCache.push_back(static_cast<int>(scratch.VerticeCache.size()) + corner);
    for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
      // Maps 0..1 to -1..1 and scales by half the side: with `w` 0.5, the corner (1, 0) lies at
      // +0.5 in x and -0.5 in z from the centre.
      const Vec2 offset = (uv * 2.0f - 1.0f) * shadow.w;
      scratch.VerticeCache.push_back(Vec3(shadow) + Vec3(offset.x, heightOffset, offset.y));
      scratch.UvCache.push_back(uv);
    }
  }
  if (_mesh) {
    _mesh->Clear();
  } else {
    _mesh = MakeRef<Mesh>();
    _mesh->SetName("shadow");
  }
  _mesh->SetPositions(scratch.VerticeCache);
  _mesh->SetUvs(0, scratch.UvCache);
  _mesh->SetIndices(scratch.TrianglesCache);
  renderer->SetSharedMesh(_mesh);
  scratch.Clear();
}

void ShadowManager::UpdateShadowNone(IShadowCaster& caster) { caster.SetShadow(false, false); }

void ShadowManager::UpdateShadowRealForce(IShadowCaster& caster) {
  if (caster.CasterActive()) caster.SetShadow(true, false);
}

void ShadowManager::AddCaster(IShadowCaster& caster) {
  if (!dynamic_cast<StaticActor*>(&caster)) _casters.Set(caster.ShadowGUID(), &caster);
}

void ShadowManager::RemoveCaster(IShadowCaster& caster, bool setNull) {
  // Static actors leave before `setNull` is looked at, so their shadow setting stays as it is.
  if (dynamic_cast<StaticActor*>(&caster)) return;
  // An actor that has lost its node no longer knows the key that it came with.
  if (!_casters.Remove(caster.ShadowGUID()))
    _casters.RemoveIf([&](int32_t, const auto& held) { return !held || held == &caster; });
  if (setNull) UpdateShadowNone(caster);
}

void ShadowManager::ShadowQualitySetting(int level) {
  // `UpdateCaster` reads this engine setting, not the level, to choose between engine and plane
  // shadows. Level 1 thus turns real-time casters into plane ones; level 0 sends them the same
  // way, but `UpdateShadowPlane` then adds nothing.
  QualityStore::Current().shadows =
      level == SHADOW_DISABLE || level == SHADOW_PLANE ? ShadowQuality::Off : ShadowQuality::HardOnly;
  GlobleShadowLevel = level;
}

ShadowMesh& ShadowManager::GetShadowMesh() {
  if (!_shadowMesh) {
    const Handle<SceneObject> object = InstanceCreator::New(SHADOW_MESH);
    object->GetTransform()->SetParent(GetTransform());
    _shadowMesh = object->AddComponent<ShadowMesh>();
  }
  return *_shadowMesh;
}

void ShadowManager::ClearGeometry() {
  if (!_shadowMesh) return;
  try {
    // Fetched first, because the object can no longer be reached through the component once that
    // is destroyed.
    const Handle<SceneObject> object = _shadowMesh->GetSceneObject();
    _shadowMesh->Release();
    DestroyNow(_shadowMesh);
    InstanceCreator::Destroy(object);
  } catch (const std::exception& failure) {
    Log::Error("{}", failure.what());
  }
}

void ShadowManager::OnFrame() {
  if (_shadowMesh) _shadowMesh->ClearCasters();
  // The shadow distance in LOD intervals, rounded up and at least 1. If an interval were 10 units,
  // a distance of 25 would give 3.
  const int renderLodLevel =
      std::max(1, CeilToInt(QualityStore::Current().shadowDistance * LodFlexibleWorker::LodDistanceIntervalInverse));
  for (const auto& [key, caster] : _casters) {
    if (caster && caster->CasterActive()) UpdateCaster(*caster, renderLodLevel);
  }
}

void ShadowManager::UpdateCaster(IShadowCaster& caster, int renderLodLevel) {
  const bool engineCasts = QualityStore::Current().shadows != ShadowQuality::Off;
  // A value that matches no case, once the offset is taken off, ends up without a shadow.
  switch (static_cast<EShadowType>(static_cast<int>(caster.ShadowType()) - SHADOW_TYPE_OFFSET)) {
    case EShadowType::Plane:
      return UpdateShadowPlane(caster);
    case EShadowType::RealTimeAuto:
      return engineCasts ? UpdateShadowReal(caster, renderLodLevel) : UpdateShadowPlane(caster);
    case EShadowType::RealTimeForce:
      return engineCasts ? UpdateShadowRealForce(caster) : UpdateShadowPlane(caster);
    default:
      return UpdateShadowNone(caster);
  }
}

void ShadowManager::UpdateShadowPlane(IShadowCaster& caster) {
  if (GlobleShadowLevel <= SHADOW_DISABLE) return;
  // Turns the engine's shadow off first, or a caster that had one would show both.
  UpdateShadowNone(caster);
  GetShadowMesh().AddCaster(caster);
}

void ShadowManager::UpdateShadowReal(IShadowCaster& caster, int renderLodLevel) {
  const auto* entity = dynamic_cast<const Entity*>(&caster);
  const bool engineCasts = QualityStore::Current().shadows != ShadowQuality::Off;
  // Entities cast up to the given LOD: at level 3, one at LOD 3 casts and one at LOD 4 does not.
  // Casters that are not entities have no LOD to test and cast regardless. Without a main camera
  // the caster keeps its last setting.
  if (engineCasts && CameraUtil::MainTrans()) caster.SetShadow(!entity || entity->RenderLod() <= renderLodLevel, false);
}

void DescribeShadowManager(reflect::Registry& types) {
  types.Class<ShadowManager, Component>("ShadowManager")
      .StaticProperty("Instance", [] { return &ShadowManager::Instance(); })
      .StaticProperty("HasInstance", &ShadowManager::HasInstance)
      .StaticProperty("InstanceName", &ShadowManager::InstanceName)
      .Property("IsRelease", &ShadowManager::IsRelease)
      .Constant("SHADOW_DISABLE", ShadowManager::SHADOW_DISABLE)
      .Constant("SHADOW_PLANE", ShadowManager::SHADOW_PLANE)
      .Constant("SHADOW_REAL_TIME", ShadowManager::SHADOW_REAL_TIME)
      .Constant("SHADOW_TYPE_OFFSET", ShadowManager::SHADOW_TYPE_OFFSET)
      .Constant("SHADOW_MESH", ShadowManager::SHADOW_MESH)
      .Field("GlobleShadowLevel", &ShadowManager::GlobleShadowLevel)
      .Method("AddCaster",
              [](ShadowManager& self, IActor* actor) {
                // The native method takes a reference, so a null actor from a script is dropped
                // here.
                if (actor) self.AddCaster(*actor);
              })
      .Method("RemoveCaster",
              [](ShadowManager& self, IActor* actor, bool setNull) {
                if (actor) self.RemoveCaster(*actor, setNull);
              })
      .Method("SetShadowColor", &ShadowManager::SetShadowColor)
      .Method("ShadowQualitySetting", &ShadowManager::ShadowQualitySetting)
      .Method("ClearGeometry", &ShadowManager::ClearGeometry)
      .Method("UpdateShadowNone", [](ShadowManager&, IActor& actor) { ShadowManager::UpdateShadowNone(actor); })
      .Method("UpdateShadowPlane", [](ShadowManager& self, IActor& actor) { self.UpdateShadowPlane(actor); })
      .Method("UpdateShadowReal", [](ShadowManager&, IActor& actor,
                                     int renderLodLevel) { ShadowManager::UpdateShadowReal(actor, renderLodLevel); })
      .Method("UpdateShadowRealForce",
              [](ShadowManager&, IActor& actor) { ShadowManager::UpdateShadowRealForce(actor); })
      .Property("ShadowMesh", [](ShadowManager& self) { return &self.GetShadowMesh(); });
  types.Class<ShadowMesh, Component>("ShadowMesh")
      .Constant("SHADOW_MATERIAL_PATH", ShadowMesh::SHADOW_MATERIAL_PATH)
      .Constant("SHADOW_HEIGHT_OFFSET", ShadowMesh::SHADOW_HEIGHT_OFFSET)
      .StaticProperty("CamTarget", &ShadowMesh::CamTarget)
      .StaticProperty("VisisbleDis", &ShadowMesh::VisisbleDis)
      .Field("heightOffset", &ShadowMesh::heightOffset);
}

}  // namespace quorvel
