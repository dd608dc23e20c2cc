/*
 * Turns the placed seeds of one group in a scene node into merged meshes, and ties burnable groups
 * to the node's burn patch. Init stores the data, registers the grass and marks the mesh dirty; a
 * later UpdateObj builds it. In play, Placements picks the seeds by quality and CreateMesh merges
 * them, while edit mode takes merged data from CombineMeshUtil. Both paths create objects through
 * NewMeshObj and upload through Fill. The grass has to be registered before the build, because
 * each material copy looks up the node's patch as it is made.
 */
#include "scene/grass/combine_obj.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/assets/texture.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "scene/game_scene.h"
#include "scene/grass/burn_grass.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/loaders/run_time_load_scene_data.h"
#include "stage/records/mesh_records.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// The vertex count at which a merged mesh takes no further seed.
constexpr int kMaxCombineVertices = 4000;

// One lock shared by all combine objects, created at the first call, so the load limit applies
// across them and not to each one.
SceneObjLoadLock& LoadLock() {
  static SceneObjLoadLock lock(CombineObj::FRAME_LOAD);
  return lock;
}

/// A placed seed vertex: turned by the yaw byte, scaled, and moved.
Vec3 Place(const CombineExportData& placement, Vec3 v, bool offset) {
  // With c = 0 and s = 1, the vertex (1, 0, 0) turns to (0, 0, -1); y is never changed by the
  // turn.
  const float c = RunTimeLoadSceneData::COS_255[placement.export_rot];
  const float s = RunTimeLoadSceneData::SIN_255[placement.export_rot];
  // Normals pass `offset` false: they are turned only, since scaling or moving them would spoil
  // their length and direction.
  const float scale = offset ? placement.export_scale : 1;
  const Vec3 turned(c * v.x + s * v.z, v.y, c * v.z - s * v.x);
  return offset ? placement.export_pos + scale * turned : turned;
}

}  // namespace

Handle<SceneObj> CombineObj::AddObjComponent(SceneObject& host) { return host.AddComponent<CombineObj>(); }

// The gate for burning in play: at low quality or below, Init registers no grass and the material
// copies get no burn texture.
bool CombineObj::CanGrassShow() { return SceneConfig::combineQuality() > LOW_QUALITY; }

// Switches no renderer itself; the value takes effect the next time SetRenderersEnabled runs,
// which reads `_show`.
void CombineObj::SetShow(bool value) {
  _show = value;
  if (GameScene::HasInstance()) GameScene::Instance().MarkSceneObjDirty(&reflect::TypeOf<CombineData>());
}

void CombineObj::Init(SceneNode& node, Ref<EditorData> data) {
  Guarded([&] {
    SceneObj::Init(node, data);
    _combineData = data.As<CombineData>();
    _meshDirty = true;
    // The root outlives a rebuild, so an object initialised again puts it back to the identity
    // pose.
    if (_meshRoot) _meshRoot->SetLocalPose(kZero, Quat(1, 0, 0, 0), kOne);
    LoadLock().SetMaxLoad(FRAME_LOAD);
    if (_combineData && _combineData->canBurn && CanGrassShow()) {
      if (const Ref<Material> material = GetSceneData()->GetCombineMaterial(*_combineData))
        BurnGrass::Instance().AddGrass(NodeID(), material);
      // Final goes by this flag and not by CanGrassShow, because the quality setting may have
      // changed by then and the removal must still match the registration.
      brunGrassAdd = true;
    }
  });
}

void CombineObj::UpdateObj() {
  Guarded([&] {
    SceneObj::UpdateObj();
    if (ActiveDirty()) {
      SetRenderersEnabled(Active());
      SetActiveDirty(false);
    }
    // Until the node is at LOD 0 and the lock lets it load, the dirty flag stays set and each
    // update tries again.
    if (Active() && _meshDirty) {
      if (NodeLod() == 0 && LoadLock().CanLoad()) {
        BuildMesh();
        _meshDirty = false;
      }
      // New renderers start disabled, so this call is what makes a freshly built mesh visible.
      SetRenderersEnabled(Active());
    }
    // Runs at every update in edit mode, so a change of the editor's visibility mask shows without
    // any dirty flag.
    if (GameScene::Instance().EditMode())
      SetRenderersEnabled(Active() && SceneConfig::IsVisible(SceneConfig::EVisibleMask::Combine));
  });
}

bool CombineObj::UserExport() const { return GameScene::Instance().EditMode(); }

// In play this is true even before the build; in edit mode it waits for the first mesh object, so
// a group that yields none never counts as loaded.
bool CombineObj::IsLoaded() const { return !GameScene::Instance().EditMode() || !_meshObjs.empty(); }

void CombineObj::SetRenderersEnabled(bool enable) {
  for (const MeshObj& obj : _meshObjs) {
    if (obj.renderer) obj.renderer->SetEnabled(enable && SceneConfig::combineEnable() && _show);
  }
}

// Returns seeds paired with pointers into `group.exportDatas`, so the result must not outlive that
// list. Without a current stage or export data it is empty.
CombineObj::Group CombineObj::Placements(const CombineData& group, int quality) {
  Group placements;
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage || !group.exportDatas) return placements;
  const auto& all = *group.exportDatas;
  // The stored order decides what lower qualities keep, as they take only a leading part. The
  // halving is integer division: a `quality3Index` of 1 gives 0, hence no placements. A quality
  // matching none of the cases also gives 0.
  const int limit = quality == MIDDLE_QUALITY  ? group.quality4Index
                    : quality == LOW_QUALITY   ? group.quality3Index / 2
                    : quality > MIDDLE_QUALITY ? static_cast<int>(all.size())
                                               : 0;
  const int n = std::min(limit, static_cast<int>(all.size()));
  if (n == 0) return placements;
  // The walk includes index n, as stored groups expect.
  for (int i = 0; i <= n && i < static_cast<int>(all.size()); ++i) {
    if (const Ref<CombineMeshData> seed = stage->GetCombineMesh(all[i].meshIndex))
      placements.emplace_back(seed, &all[i]);
  }
  return placements;
}

// Drops the old objects first, so a rebuild never doubles the meshes.
void CombineObj::BuildMesh() {
  ClearMeshObjs();
  const bool editMode = GameScene::Instance().EditMode();
  if (!_combineData) {
    if (editMode) Console::Warning::WriteLine("CombineObj::BuildMesh faild CombineData == null");
    return;
  }
  if (!_meshRoot) {
    _meshRoot = InstanceCreator::New(MESH_ROOT)->GetTransform();
    _meshRoot->SetParent(GetTransform());
    _meshRoot->SetLocalPose(kZero, Quat(1, 0, 0, 0), kOne);
  }
  try {
    if (editMode) return BuildEditorMeshes();
    Group group;
    int vertices = 0, triangles = 0;
    for (const auto& pair : Placements(*_combineData, SceneConfig::combineQuality())) {
      group.push_back(pair);
      vertices += pair.first->vertice_num;
      triangles += pair.first->triangle_num;
      // Tested after the seed is added, so a mesh can exceed the limit by part of its last seed.
      // With seeds of 1500 vertices the sums are 1500, 3000 and 4500, and the mesh closes with
      // three seeds.
      if (vertices >= kMaxCombineVertices) {
        CreateMesh(group, vertices, triangles);
        group.clear();
        vertices = triangles = 0;
      }
    }
    // The remainder that never reached the limit still needs its own mesh.
    if (!group.empty()) CreateMesh(group, vertices, triangles);
    const Ref<Material> material = GetSceneData()->GetCombineMaterial(*_combineData);
    if (_combineData->canBurn && CanGrassShow() && material) {
      BurnGrass::Instance().AddGrassMask(NodeID(), _combineData->combineTypeIndex, _combineData->combineTypes,
                                         _combineData->grassMask, material);
    }
  } catch (const std::exception& failure) {
    // The exception ends here, so UpdateObj clears the dirty flag all the same: meshes already
    // made stay, and no new attempt follows until the flag is set again, as Init does.
    Console::Error::WriteLine("CombineObj::BuildMesh hit Exception {0}", failure.what());
  }
}

// Takes the already merged meshes and computes the burn masks from `posDatas`, where the play path
// uses the masks stored with the group.
void CombineObj::BuildEditorMeshes() {
  const Vec3 base = ParentNode()->BasePos();
  const auto merged = CombineMeshUtil::EditorCombineMeshData(*_combineData, base, SceneConfig::combineQuality());
  for (size_t i = 0; i < merged.size(); ++i) {
    const CombineMeshData& data = *merged[i];
    std::vector<Vec3> uvs;
    for (const Vec2& uv : data.uvs) uvs.emplace_back(uv, 0);
    std::vector<int32_t> indices(data.triangles.begin(), data.triangles.end());
    MeshObj& made = NewMeshObj();
    Fill(made, data.vertices, data.normals, uvs, indices);
    // Replaces the common name from NewMeshObj with a numbered one, so the pieces can be told
    // apart.
    made.mesh->SetName(fmt::format("{}_{}", COMBINE_MESH, i));
    made.trans->GetSceneObject()->SetName(made.mesh->Name());
  }
  const Ref<Material> material = GetSceneData()->GetCombineMaterial(*_combineData);
  if (_combineData->canBurn && BurnGrass::HasInstance()) {
    BurnGrass::Instance().AddGrassMask(NodeID(), {}, {}, BurnGrass::CreateMasks(_combineData->posDatas, base),
                                       material);
  }
}

void CombineObj::CreateMesh(const Group& group, int vertexCount, int triangleCount) {
  MeshObj& made = NewMeshObj();
  std::vector<Vec3> positions, normals;
  std::vector<Vec3> uvs;
  std::vector<int32_t> indices;
  positions.reserve(vertexCount);
  normals.reserve(vertexCount);
  uvs.reserve(vertexCount);
  indices.reserve(triangleCount);
  for (const auto& [seed, placement] : group) {
    // Seed indices count from 0 within their seed, so they are shifted by the vertices already
    // merged. After a seed of 4 vertices, index 2 of the next becomes 6. It must be read before
    // this seed's positions are appended.
    const auto base = static_cast<int32_t>(positions.size());
    for (const Vec3& v : seed->vertices) positions.push_back(Place(*placement, v, true));
    for (const Vec3& n : seed->normals) normals.push_back(Place(*placement, n, false));
    for (const Vec2& uv : seed->uvs) uvs.emplace_back(uv, 0);
    for (const int index : seed->triangles) indices.push_back(base + index);
  }
  Fill(made, positions, normals, uvs, indices);
}

void CombineObj::Fill(MeshObj& made, std::span<const Vec3> positions, std::span<const Vec3> normals,
                      std::span<const Vec3> uvs, std::span<const int32_t> indices) {
  made.mesh->SetPositions(positions);
  // Normals and uvs are set only when there is one for each vertex. A single seed lacking them
  // makes the totals differ, say 6 normals for 10 positions, and the whole merged mesh then goes
  // without.
  if (normals.size() == positions.size()) made.mesh->SetNormals(normals);
  if (uvs.size() == positions.size()) made.mesh->SetUvs(0, uvs);
  made.mesh->SetIndices(indices);
  made.mesh->SetReadable(false);
  made.renderer->SetSharedMesh(made.mesh);
}

// Appends to `_meshObjs` and returns a reference into it; use it before the next call, which
// appends again.
CombineObj::MeshObj& CombineObj::NewMeshObj() {
  const Handle<SceneObject> host = InstanceCreator::New();
  MeshObj& made = _meshObjs.emplace_back();
  made.trans = host->GetTransform();
  made.mesh = MakeRef<Mesh>();
  made.renderer = host->AddComponent<MeshRenderer>();
  made.renderer->SetEnabled(false);
  if (const Ref<Material> material = GetSceneData()->GetCombineMaterial(*_combineData)) {
    // A copy for each object, so the burn texture and node rectangle set on it do not reach other
    // users of the group's material.
    const Ref<Material> copy = material->Copy();
    if (_combineData->canBurn && CanGrassShow()) ApplyGrassBurnMaterial(*copy);
    made.renderer->SetSharedMaterial(copy);
    made.renderer->shadowCasting = SHADOW_CAST_ENABLE ? ShadowCasting::On : ShadowCasting::Off;
    made.renderer->receivesShadows = SHADOW_RECEIVE_ENABLE;
    made.mesh->SetName(COMBINE_MESH);
    host->SetName(COMBINE_MESH);
    made.trans->SetParent(_meshRoot);
    made.trans->SetLocalPose(kZero, Quat(1, 0, 0, 0), kOne);
  } else {
    Console::Warning::WriteLine("material lost please export combine");
  }
  return made;
}

void CombineObj::ApplyGrassBurnMaterial(Material& material) const {
  const BurnGrassPatch* patch = BurnGrass::HasInstance() ? BurnGrass::Instance().FindPatch(NodeID()) : nullptr;
  // Without a patch or its texture the material stays as it was.
  if (!patch || !patch->MaskTexture()) return;
  material.SetTexture(BurnGrass::BURN_GRASS_MASK, patch->MaskTexture());
  const Rect rect = ParentNode()->GetRect();
  material.SetVector(BurnGrass::NODE_RECT, {rect.x, rect.y, rect.width, rect.height});
}

void CombineObj::OnActiveChanged(bool active) {
  SceneObj::OnActiveChanged(active);
  if (_combineData && _combineData->canBurn && CanGrassShow()) {
    for (const MeshObj& obj : _meshObjs) {
      // Binding again lets copies made before the patch had its texture pick it up now. Objects
      // created while the group's material was absent have no shared material and are passed over.
      if (obj.renderer && obj.renderer->SharedMaterial()) ApplyGrassBurnMaterial(*obj.renderer->SharedMaterial());
    }
  }
  // In edit mode the next update switches them, by the editor's mask too.
  if (!GameScene::Instance().EditMode()) SetRenderersEnabled(active);
}

// Marks costly groups in red: every mesh once the group has 6001 vertices, otherwise only meshes
// of 1 to 299. Meshes of 4200 and 1900 are both boxed (6100 in total); of 4200 and 250, only the
// second.
void CombineObj::DrawGizmos() {
  using M = SceneConfig::EVisibleMask;
  if (!SceneConfig::IsVisible(M::Error) || !SceneConfig::IsVisible(M::Combine)) return;
  int total = 0;
  for (const MeshObj& obj : _meshObjs) total += obj.mesh ? obj.mesh->VertexCount() : 0;
  Gizmos::SetCurrentColor({1, 0, 0});
  for (const MeshObj& obj : _meshObjs) {
    const int count = obj.mesh ? obj.mesh->VertexCount() : 0;
    if (!obj.renderer || !(total >= 6001 || (count >= 1 && count <= 299))) continue;
    const Bounds bounds = obj.renderer->WorldBounds();
    Gizmos::WireCube(bounds.center, bounds.Size());
  }
}

// Destroys the host objects but leaves `_meshRoot`, which the next build reuses.
void CombineObj::ClearMeshObjs() {
  Guarded([&] {
    for (MeshObj& obj : _meshObjs) {
      if (obj.trans) DestroyNow(obj.trans->GetSceneObject());
    }
    _meshObjs.clear();
  });
}

void CombineObj::Final() {
  Guarded([&] {
    if (brunGrassAdd) {
      // Must come before `_combineData` is dropped, as the material is looked up through it.
      const Ref<Material> material = _combineData ? GetSceneData()->GetCombineMaterial(*_combineData) : nullptr;
      if (material && BurnGrass::HasInstance()) BurnGrass::Instance().RemoveGrass(NodeID(), material);
      // Cleared so that a second Final does not remove the same grass twice.
      brunGrassAdd = false;
    }
    ClearMeshObjs();
    _combineData = nullptr;
    SceneObj::Final();
  });
}

void DescribeCombineObj(reflect::Registry& types) { types.Class<CombineObj, SceneObj>("CombineObj"); }

}  // namespace quorvel
