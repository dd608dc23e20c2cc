/*
 * Stacks material layers, property values, render queues and visibility on one renderer, and
 * decides whether the renderer or a shared batch draws it. SetMaterial only records a layer and
 * marks the list dirty; Tick ages the layers, and after a change CombineLayers builds a new list
 * from them and the origin materials, which ApplyMaterials hands to the renderer. The origins are
 * captured before the first layer shows, and a revert goes back to them. Adding a layer or a
 * property value leaves the batch through SetDynamicMeshEnable, and a revert rejoins it when
 * neither remains.
 */
#include "world/materials/renderer_controller.h"

#include <algorithm>
#include <ranges>

#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/transform.h"
#include "foundation/engine_util.h"
#include "resources/pools/pools_proxy.h"
#include "world/batching/dynamic_mesh_manager.h"
#include "world/materials/describe_material_values.h"
#include "world/materials/material_info.h"

namespace quorvel {
namespace {

// Recycled and destroyed records are both released, so an idle record holds no request, asset or
// material, which Init counts on.
class MaterialInfoPool final : public PoolsProxyBase<MaterialInfo> {
  Ref<MaterialInfo> _Creator() override { return MakeRef<MaterialInfo>(); }
  void _Destroier(MaterialInfo& info) override { info.Release(); }
  void _Recycler(MaterialInfo& info) override { info.Release(); }
};

// Writes to a property set under one id, with the overload picked by the type that the variant
// holds.
struct ValueWriter {
  PropertySet& values;
  PropertyId id;

  void operator()(int value) const { values.SetInt(id, value); }
  void operator()(float value) const { values.SetFloat(id, value); }
  void operator()(Color value) const { values.SetColor(id, value); }
  void operator()(Vec4 value) const { values.SetVector(id, value); }
  void operator()(const Mat4& value) const { values.SetMatrix(id, value); }
  void operator()(const Ref<Texture>& value) const { values.SetTexture(id, value); }
};

// ExceptResident against Main compares false with false and drops the layer; against Resident it
// compares true with false and keeps it.
bool Drops(RevertType revert, EMaterialType kind) {
  return revert == RevertType::All || (kind == EMaterialType::Resident) == (revert == RevertType::ResidentOnly);
}

}  // namespace

bool RendererController::DYNAMIC_MESH_ENABLE() { return !EngineOptimal::IsOptimal(); }

void RendererController::SetMaterialInt(const Ref<Material>& material, std::string_view name, int value) {
  if (material) material->SetInt(name, value);
}

void RendererController::SetMaterialFloat(const Ref<Material>& material, std::string_view name, float value) {
  if (material) material->SetFloat(name, value);
}

// Takes a color despite its name; the type of the argument picks this overload.
void RendererController::SetMaterialFloat(const Ref<Material>& material, std::string_view name, Color value) {
  if (material) material->SetColor(name, value);
}

void RendererController::SetMaterialVector(const Ref<Material>& material, std::string_view name, Vec4 value) {
  if (material) material->SetVector(name, value);
}

void RendererController::SetMaterialMatrix(const Ref<Material>& material, std::string_view name, const Mat4& value) {
  if (material) material->SetMatrix(name, value);
}

void RendererController::SetMaterialTexture(const Ref<Material>& material, std::string_view name, Ref<Texture> value) {
  if (material) material->SetTexture(name, std::move(value));
}

void RendererController::Init(const Handle<Renderer>& renderer, bool supportDynamic) {
  _renderer = renderer;
  if (!renderer) return;
  // Read before batching begins, because joining a batch switches the renderer off, while this
  // flag has to keep the visibility that was asked for.
  _renderEnable = renderer->Enabled();
  _rendererTransform = renderer->GetTransform();
  // Left null, the filter keeps the renderer out of the batch.
  _filter = supportDynamic ? renderer.As<MeshRenderer>() : nullptr;
  InitDMHandle();
}

void RendererController::Release() {
  // The batch goes first: without a handle, the SetDynamicMeshEnable at the end of RevertMaterial
  // does nothing. The renderer is let go only afterwards, as the revert still writes to it.
  ReleaseDMHandle();
  RevertMaterial(RevertType::All);
  _renderer.Reset();
  _filter.Reset();
  m_IsLodingMaterial = false;
}

void RendererController::Tick(float deltaTime) {
  if (_dmEnable && _CheckNeedUpdateDynamicMesh()) UpdateDynamicMesh();
  // Worked out afresh by TickLayers; SetMaterial may have raised it between ticks.
  m_IsLodingMaterial = false;
  if (!m_MatsInfos.empty()) TickLayers(deltaTime);
  // However many layers changed since the last tick, the list is rebuilt once.
  if (!std::exchange(m_isDirty, false)) return;
  std::vector<Ref<Material>> combined = CombineLayers();
  ApplyMaterials(combined.empty() ? OriginMaterials() : std::move(combined));
}

// Origin materials and layers

const std::vector<Ref<Material>>& RendererController::OriginMaterials() {
  // Without a renderer nothing is captured, and the next call tries again.
  if (!_hasOrigin && _renderer) {
    m_OriginMaterials = _renderer->SharedMaterials();
    _hasOrigin = true;
  }
  return m_OriginMaterials;
}

// The next capture takes what the renderer shows at that time, layers included.
void RendererController::ResetOrigionMaterial() {
  m_OriginMaterials.clear();
  _hasOrigin = false;
}

Ref<Material> RendererController::OwnMaterial() {
  if (!_renderer) return nullptr;
  // Compared before the copy is asked for, since afterwards the renderer may no longer share the
  // origin. If a layer's material stands first, the origins stay as they are.
  const bool showsOrigin = !m_OriginMaterials.empty() && m_OriginMaterials.front() == _renderer->SharedMaterial();
  const Ref<Material> own = _renderer->OwnMaterial();
  if (showsOrigin) m_OriginMaterials.front() = own;
  return own;
}

// Also captures the origins, which CombineLayers later reads straight from the member.
bool RendererController::isCanChangeMaterial() {
  const std::vector<Ref<Material>>& origins = OriginMaterials();
  if (origins.empty() || !origins.front()) return true;
  const PropertyId refusal = NO_USE_MATERIAL_EFFECT;
  return !origins.front()->HasProperty(refusal) || origins.front()->GetInt(refusal) != 1;
}

// Template A twice restarts one layer, while A, B, A makes three, because only the latest name is
// compared. A layer that has ended is no longer found, so its name adds a new one.
void RendererController::SetMaterial(std::string_view matName, float lifeTime, EMaterialType matType) {
  if (!isCanChangeMaterial()) return;
  // Raised now, so that IsLoading answers true even before the next tick.
  m_IsLodingMaterial |= !matName.empty();
  if (const Ref<MaterialInfo> last = matName == m_lastMaterial ? GetMaterialInfo(matName) : nullptr) {
    last->Reset(*this, lifeTime, matType);
  } else {
    const Ref<MaterialInfo> layer = GetMaterialInfoFromPool();
    layer->Init(*this, matName, lifeTime, matType);
    m_MatsInfos.push_back(layer);
    SortMatsInfo();
    m_lastMaterial = matName;
  }
  SetDynamicMeshEnable(false);
  m_isDirty = true;
}

// Sorts by the order of the enum, then by start time. CombineLayers depends on Ovanti standing
// after Main and Attach.
void RendererController::SortMatsInfo() {
  std::ranges::stable_sort(
      m_MatsInfos, {}, [](const Ref<MaterialInfo>& layer) { return std::pair(layer->MatType(), layer->InitTime()); });
}

Ref<MaterialInfo> RendererController::GetMaterialInfo(std::string_view matName) const {
  const auto found = std::ranges::find_if(m_MatsInfos, [&](const auto& layer) { return layer->Name() == matName; });
  return found == m_MatsInfos.end() ? nullptr : *found;
}

void RendererController::RevertMaterial(RevertType revertType) {
  // Forgotten even if that layer stays, so the same name afterwards adds a layer instead of
  // restarting one.
  m_lastMaterial.clear();
  // The predicate runs exactly once per layer, which lets it recycle the record on the way.
  std::erase_if(m_MatsInfos, [&](const Ref<MaterialInfo>& layer) {
    if (!Drops(revertType, layer->MatType())) return false;
    MaterialInfoRecycle(layer);
    return true;
  });
  // The origins go back before the property values, because RevertMaterialProperty writes the
  // remembered queues by index to the materials that show.
  if (_hasOrigin) ApplyMaterials(m_OriginMaterials);
  if (revertType != RevertType::ResidentOnly) RevertMaterialProperty();
  if (!m_MatsInfos.empty()) {
    SortMatsInfo();
    // The layers that stay are put back by the next Tick.
    m_IsLodingMaterial = m_isDirty = true;
  }
  // Asked last, when layers and values are settled: after ResidentOnly, remaining values still
  // keep the renderer out of the batch.
  SetDynamicMeshEnable(!HasOwnLook());
}

void RendererController::TickLayers(float deltaTime) {
  std::erase_if(m_MatsInfos, [&](const Ref<MaterialInfo>& layer) {
    // Read before the tick, so that a load that finishes or fails during it shows as a difference
    // and marks the list dirty.
    const bool wasLoading = layer->IsLoading();
    layer->Tick(deltaTime);
    const bool hasEnded = layer->IsEnd();
    m_isDirty |= hasEnded || wasLoading != layer->IsLoading();
    if (hasEnded) MaterialInfoRecycle(layer);
    m_IsLodingMaterial |= layer->IsLoading();
    return hasEnded;
  });
}

// A layer still loading has no materials, so an older one of its kind stays up until the new one
// arrives, and a loading Ovanti hides nothing yet. With origin O, Main layers M1 and the newer M2,
// Resident R and Complete C, the result is M2, R, C. An Ovanti V makes it V, R, C, and an Attach A
// alone gives O, A.
std::vector<Ref<Material>> RendererController::CombineLayers() {
  Ref<Material> main, attach, ovanti, complete;
  std::vector<Ref<Material>> activeResidents;
  // From the end, so the newest of each kind comes first, and an `Ovanti` before all that it hides.
  for (auto layer = m_MatsInfos.rbegin(); layer != m_MatsInfos.rend() && !ovanti; ++layer) {
    for (const Ref<Material>& material : (*layer)->Materials()) {
      // Keeps the first material found, which the backward walk makes the newest.
      const auto choose = [&](Ref<Material>& place) { place = place ? place : material; };
      switch ((*layer)->MatType()) {
        case EMaterialType::Main:
          choose(main);
          break;
        case EMaterialType::Attach:
          choose(attach);
          break;
        case EMaterialType::Ovanti:
          choose(ovanti);
          break;
        case EMaterialType::Resident:
          activeResidents.push_back(material);
          break;
        case EMaterialType::Complete:
          choose(complete);
          break;
      }
    }
  }

  std::vector<Ref<Material>> combined;
  if (!main && !ovanti) combined = m_OriginMaterials;
  for (const Ref<Material>& chosen : {main, attach, ovanti}) {
    if (chosen) combined.push_back(chosen);
  }
  combined.insert(combined.end(), activeResidents.begin(), activeResidents.end());
  if (complete) combined.push_back(complete);
  return combined;
}

// Taken by value: RevertMaterial passes the origins themselves, and the move must empty only a
// copy.
void RendererController::ApplyMaterials(std::vector<Ref<Material>> materials) {
  if (_renderer) {
    _renderer->SetSharedMaterials(std::move(materials));
  } else if (Engine::IsEditor()) {
    Log::Warning("RendererController::ApplyMaterials Rednerer is null");
  }
}

// Property values, keywords and render queues

void RendererController::SetMaterialProperty(std::string_view key, const MaterialValue& value) {
  if (!_renderer) return;
  // Goes to the renderer's property set and not to the material, so other renderers that share the
  // material keep their look.
  std::visit(ValueWriter{_renderer->Properties(), key}, value);
  SetDynamicMeshEnable(false);
}

void RendererController::CopyMaterialProperty(int index, std::string_view propertyName, int type) {
  // The bounds check also captures the origins that the next line reads.
  if (!_renderer || index >= std::ssize(OriginMaterials())) return;
  const Ref<Material> origin = At(m_OriginMaterials, index);
  if (!origin || !origin->HasProperty(propertyName)) return;
  if (type == kCopyFloat) {
    SetMaterialProperty(propertyName, origin->GetFloat(propertyName));
  } else if (const Ref<Texture> texture = origin->GetTexture(propertyName); texture && type == kCopyTexture) {
    SetMaterialProperty(propertyName, texture);
  }
}

void RendererController::SetMaterialRenderQueue(int index, int renderQueue) {
  if (!_renderer || index >= std::ssize(_renderer->SharedMaterials())) return;
  // A copy, taken before OwnMaterials can put new materials on the renderer, so that the loop
  // compares with the earlier ones.
  const std::vector<Ref<Material>> shared = _renderer->SharedMaterials();
  const std::vector<Ref<Material>>& materials = _renderer->OwnMaterials();
  // The copies stand in for the captured origins that they copy, so that the next rebuild keeps the queue.
  for (size_t i = 0; i < std::min(m_OriginMaterials.size(), shared.size()); ++i) {
    if (m_OriginMaterials[i] == shared[i]) m_OriginMaterials[i] = materials[i];
  }
  Material& material = *At(materials, index);
  // Grows but never shrinks; new slots hold 0, which a revert skips.
  renderQueueCatch.resize(std::max(renderQueueCatch.size(), materials.size()));
  renderQueueCatch[index] = material.Queue();
  material.SetQueue(renderQueue);
}

void RendererController::RevertMaterialProperty() {
  if (!_renderer) return;
  _renderer->SetPropertyBlock(nullptr);
  const std::vector<Ref<Material>>& materials = _renderer->SharedMaterials();
  // The two lengths can differ, since the number of materials changes with the layers.
  for (size_t i = 0; i < std::min(renderQueueCatch.size(), materials.size()); ++i) {
    if (renderQueueCatch[i] != 0 && materials[i]) materials[i]->SetQueue(renderQueueCatch[i]);
  }
}

void RendererController::EnableKeyword(std::string_view key) {
  SetDynamicMeshEnable(false);
  SetKeyword(key, true);
}

void RendererController::DisableKeyword(std::string_view key) { SetKeyword(key, false); }

void RendererController::SetKeyword(std::string_view key, bool enabled) {
  if (const Ref<Material> first = _renderer ? _renderer->SharedMaterial() : nullptr) first->SetKeyword(key, enabled);
}

// Visibility and batching

bool RendererController::HasOwnLook() const {
  return !m_MatsInfos.empty() || (_renderer && !_renderer->Properties().IsEmpty());
}

void RendererController::SetRendererEnable(bool enable) {
  if (!_renderer || std::exchange(_renderEnable, enable) == enable) return;
  // With a batch handle, hiding turns both off, and showing picks the batch for an untouched look
  // or the renderer for one with layers or values. SetDynamicMeshEnable reads _renderEnable, so
  // the flag has to be updated by now.
  _dmHandle ? SetDynamicMeshEnable(enable && !HasOwnLook()) : _renderer->SetEnabled(enable);
}

// At most one of the two draws: while _renderEnable is true, enable chooses between batch and
// renderer; while it is false, neither draws.
void RendererController::SetDynamicMeshEnable(bool enable) {
  if (!_renderer || !_dmHandle) return;
  _dmEnable = enable;
  const bool batchDraws = enable && _renderEnable;
  DynamicMeshManager::Instance().SetEnable(_dmHandle, batchDraws);
  // Tick does not follow the pose while unbatched, so a move made meanwhile is sent here.
  // batchDraws is tested first, because the check uses up the pose version.
  if (batchDraws && _CheckNeedUpdateDynamicMesh()) UpdateDynamicMesh();
  _renderer->SetEnabled(!enable && _renderEnable);
}

// The settings are read at the time of the call, so a later change on the renderer needs another
// one.
void RendererController::SetShadow() {
  if (!_dmHandle || !_renderer) return;
  DynamicMeshManager::Instance().SetShadow(_dmHandle, _renderer->shadowCasting, _renderer->receivesShadows);
}

void RendererController::InitDMHandle() {
  if (_dmHandle || !_filter || !DYNAMIC_MESH_ENABLE()) return;
  const Ref<Mesh>& mesh = _filter->SharedMesh();
  // A mesh that cannot be read stays with its renderer.
  if (!mesh || !mesh->IsReadable()) return;
  Guarded([&] {
    // The handle has to be set before SetShadow and SetDynamicMeshEnable, which return at once
    // without one.
    _dmHandle =
        DynamicMeshManager::Instance().AddMesh(mesh, _filter->SharedMaterial(), _rendererTransform->LocalToWorld());
    _RecordLastInfo();
    SetShadow();
    SetDynamicMeshEnable(true);
  });
}

void RendererController::ReleaseDMHandle() {
  if (!_dmHandle) return;
  Guarded([&] {
    // Looks for an existing manager rather than making one just to remove a mesh.
    if (DynamicMeshManager* batches = ExistingGlobal<DynamicMeshManager>()) batches->RemoveMesh(_dmHandle);
    _dmEnable = false;
    _dmHandle.Reset();
    // Batching had switched the renderer off, so it gets back the visibility that was asked for.
    if (_renderer) _renderer->SetEnabled(_renderEnable);
  });
}

// Compares with the pose last sent to the batch, not the one last seen, so small drifts add up
// until they pass the tolerance. The version test spares these comparisons while nothing has
// moved. It also stores the new version, so a caller that gets true has to update at once: asking
// again for the same pose gives false.
bool RendererController::_CheckNeedUpdateDynamicMesh() {
  const Transform* pose = _rendererTransform.Get();
  if (!pose || std::exchange(_lastPoseVersion, pose->PoseVersion()) == pose->PoseVersion()) return false;
  return !Approximately(pose->Position(), _lastPos) || !Approximately(pose->Rotation(), _lastRot) ||
         !Approximately(pose->LossyScale(), _lastScale);
}

void RendererController::UpdateDynamicMesh() {
  if (!_filter) return;
  DynamicMeshManager::Instance().UpdateDynamicMesh(_dmHandle, _filter->SharedMesh(),
                                                   _rendererTransform->LocalToWorld());
  _RecordLastInfo();
}

void RendererController::_RecordLastInfo() {
  _lastPos = _rendererTransform->Position();
  _lastRot = _rendererTransform->Rotation();
  _lastScale = _rendererTransform->LossyScale();
}

// The record pool

Ref<MaterialInfo> RendererController::GetMaterialInfoFromPool() {
  return Global<MaterialInfoPool>().Reuse(MaterialInfoPoolName);
}

// The pool serves all controllers, so the caller has to drop the layer from its own list: the
// record may go to another renderer next.
void RendererController::MaterialInfoRecycle(Ref<MaterialInfo> info) {
  Global<MaterialInfoPool>().Recycle(std::move(info), MaterialInfoPoolName);
}

int RendererController::PoolsRecycleCount() {
  // Before the first record is taken there is no pool, and asking for the count does not make one.
  const MaterialInfoPool* pool = ExistingGlobal<MaterialInfoPool>();
  return pool ? pool->Count() : 0;
}

int RendererController::PoolMaxCacheSize() {
  const MaterialInfoPool* pool = ExistingGlobal<MaterialInfoPool>();
  return pool ? pool->PoolMaxCacheSize() : 0;
}

// Takes effect only while the pool exists, so not before a first record has been taken.
void RendererController::SetPoolMaxCacheSize(int size) {
  if (MaterialInfoPool* pool = ExistingGlobal<MaterialInfoPool>()) pool->SetPoolMaxCacheSize(size);
}

void RendererController::ClearPools() {
  if (MaterialInfoPool* pool = ExistingGlobal<MaterialInfoPool>()) pool->ClearPools();
}

void DescribeRendererController(reflect::Registry& types) {
  using Self = RendererController;
  using enum EMaterialType;
  types.Enum<Main, Attach, Ovanti, Resident, Complete>("EMaterialType");
  types.Enum<RevertType::All, RevertType::ResidentOnly, RevertType::ExceptResident>("RevertType");
  // The member pointer serves only to deduce the class and the types of further arguments, of
  // which there are none here.
  DescribeMaterialValues(types.Class<Self>("RendererController"), &Self::SetMaterialProperty)
      .Property("Renderer", &Self::GetRenderer)
      .Property("OriginMaterialCount", &Self::OriginMaterialCount)
      .Method("IsLoading", &Self::IsLoading)
      .Method("SetMaterial", &Self::SetMaterial)
      .Method("RevertMaterial", &Self::RevertMaterial)
      .Method("RevertMaterialProperty", &Self::RevertMaterialProperty)
      .Method("SetRendererEnable", &Self::SetRendererEnable)
      .Method("SetDynamicMeshEnable", &Self::SetDynamicMeshEnable);
}

}  // namespace quorvel
