/*
 * Shows a node's far items as one merged mesh under one child object with one renderer. Init takes
 * the record and marks the mesh dirty; UpdateObj feeds the shader its cull values, builds the mesh
 * when the shared load lock lets it, and then settles whether the renderer is on. In play the mesh
 * comes from compact exported placements, in edit mode from the full instance lists. ExportLodMesh
 * turns the second form into the first, so a change to its packing must be matched in
 * RunitmeCreateLodMesh.
 */
#include "scene/grass/lod_mesh_obj.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "graphics/game_quality_setting.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/export/combine_mesh_util.h"
#include "stage/loaders/run_time_load_scene_data.h"
#include "stage/records/mesh_records.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"

namespace quorvel {
namespace {

// One lock serves all objects of this class. It is made on first use with the FRAME_LOAD of that
// moment, so Init passes the limit again to pick up a later change.
SceneObjLoadLock& LoadLock() {
  static SceneObjLoadLock lock(LodMeshObj::FRAME_LOAD);
  return lock;
}

}  // namespace

Handle<SceneObj> LodMeshObj::AddObjComponent(SceneObject& host) { return host.AddComponent<LodMeshObj>(); }

// The objects are marked through the type of their record, LodMesh, not through this class.
void LodMeshObj::SetShow(bool value) {
  _show = value;
  if (GameScene::HasInstance()) GameScene::Instance().MarkSceneObjDirty(&reflect::TypeOf<LodMesh>());
}

// With the lod meshes switched off this is false even for a dirty object, which also keeps
// UpdateObj from writing the shader values.
bool LodMeshObj::ActiveDirty() const { return SceneObj::ActiveDirty() && SceneConfig::lodMeshEnable(); }

void LodMeshObj::Init(SceneNode& node, Ref<EditorData> data) {
  SceneObj::Init(node, data);
  LoadLock().SetMaxLoad(FRAME_LOAD);
  _lodMesh = data.As<LodMesh>();
  _meshDirty = true;
}

void LodMeshObj::UpdateObj() {
  SceneObj::UpdateObj();
  bool wrote = false;
  if (ActiveDirty() && _renderer) {
    wrote = Guarded([&] {
      // Without a stage manager, as in the editor, nothing is culled around a host.
      const StageManager* stages = ExistingGlobal<StageManager>();
      const Vec3 base = ParentNode()->BasePos();
      const Vec4 cull = stages ? stages->LodMeshCull : Vec4();
      PropertySet& block = _renderer->Properties();
      // The cull centre becomes relative to the node: a centre of (120, 80) with a base at x 100,
      // z 50 gives (20, 30). The other two components pass unchanged, and so does the player
      // position below.
      block.SetVector(LOGIC_CULL, {cull.x - base.x, cull.y - base.z, cull.z, cull.w});
      block.SetVector(PLAYER_POS, stages ? stages->HostPlayerPos : Vec4());
    });
  }
  // When the switch or the lock refuses the build, the dirty flag stays set and a later update
  // tries again. After BuildMesh has run the flag is cleared even if it found no material or hit
  // an exception, so the next try needs a new NeedRebuild or SetMeshDirty.
  if (Active() && _meshDirty) {
    if (SceneConfig::lodMeshEnable() && LoadLock().CanLoad()) {
      BuildMesh();
      _meshDirty = false;
    }
    ApplyRendererEnable(true);
  } else {
    // With no build pending, the renderer can be on only if the shader values were written in this
    // same update.
    ApplyRendererEnable(wrote);
  }
}

// All conditions meet here, so a caller's `on` is a request that any of the switches can still
// turn down. The state is written only when it differs.
void LodMeshObj::ApplyRendererEnable(bool on) {
  if (!_renderer) return;
  const bool editorShows =
      !GameScene::Instance().EditMode() || SceneConfig::IsVisible(SceneConfig::EVisibleMask::LodMesh);
  const bool enable = on && Active() && SceneConfig::lodMeshEnable() && _show && editorShows;
  if (_renderer->Enabled() != enable) _renderer->SetEnabled(enable);
}

void LodMeshObj::BuildMesh() {
  const bool editMode = GameScene::Instance().EditMode();
  const Ref<Material> material = _lodMesh ? GetSceneData()->GetLodMaterial(*_lodMesh) : nullptr;
  if (!_lodMesh || !material) {
    if (editMode) {
      Console::Warning::WriteLine(_lodMesh ? "LodMeshObj::BuildMesh faild LodMeshData.material is null"
                                           : "LodMeshObj::BuildMesh faild LodMeshData is null");
    }
    return;
  }
  // Each build starts a fresh mesh, while the child object and its renderer are kept and reused.
  _mesh = MakeRef<Mesh>();
  _mesh->SetName(LOD_MESH);
  if (!_meshObj) {
    _meshObj = InstanceCreator::New(LOD_MESH_OBJ);
    _meshObj->GetTransform()->SetParent(GetTransform());
    _meshObj->GetTransform()->SetLocalPosition(kZero);
  }
  // Material and shadow flags are set once, when the renderer is made; a rebuild exchanges just
  // the mesh.
  if (!_renderer) {
    _renderer = _meshObj->AddComponent<MeshRenderer>();
    _renderer->SetSharedMaterial(material);
    _renderer->shadowCasting = ShadowCasting::Off;
    _renderer->receivesShadows = false;
  }
  // The renderer gets the mesh while it is still empty, and the calls below fill that same mesh in
  // place.
  _renderer->SetSharedMesh(_mesh);
  _renderer->Properties().SetFloat(CULL_CAM_DIS, GameQualitySetting::FarClip());
  try {
    if (editMode) {
      EditorModeCreateLodMesh(*_lodMesh, ParentNode()->BasePos(), *_mesh);
    } else {
      RunitmeCreateLodMesh(ParentNode()->BasePos(), *_lodMesh, *_mesh);
    }
  } catch (const std::exception& failure) {
    Console::Error::WriteLine("LodMeshObj::BuildMesh hit Exception {0}", failure.what());
  }
}

// Builds vertices relative to the node, since the exported positions already are; the base is
// added back only for the instance position in the uvs.
void LodMeshObj::RunitmeCreateLodMesh(Vec3 base, const LodMesh& record, Mesh& mesh) const {
  if (!record.exportDatas) return;
  const auto& all = *record.exportDatas;
  int n = static_cast<int>(all.size());
  // This quality keeps the first half of the list, rounded down: 7 placements become 3, and a
  // single one becomes none.
  if (SceneConfig::combineQuality() == 3) n /= 2;
  if (n == 0) return;
  const Ref<SceneData> stage = GetSceneData();
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> uvs;
  std::vector<int32_t> indices;
  for (int i = 0; i < n; ++i) {
    const LodMeshExportData& placement = all[i];
    const Ref<LodMeshData> seed = stage->GetLodMesh(placement.meshIndex);
    if (!seed) continue;
    // The stored yaw step is an index into the cosine and sine tables, which saves the
    // trigonometry per placement.
    const float c = RunTimeLoadSceneData::COS_255[placement.export_rot];
    const float s = RunTimeLoadSceneData::SIN_255[placement.export_rot];
    const float scale = placement.export_scale;
    const Vec3 t = placement.export_pos;
    const auto offset = static_cast<int32_t>(positions.size());
    // Scale, then turn about the vertical axis, then move. With c 0, s 1, scale 2 and t (10, 0,
    // 5), the vertex (1, 0, 0) lands at (10, 0, 3).
    for (const Vec3& v : seed->vertices)
      positions.emplace_back(t.x + scale * (c * v.x + s * v.z), t.y + scale * v.y, t.z + scale * (c * v.z - s * v.x));
    // The scale is the same on all axes, so normals need the turn alone and keep their length.
    for (const Vec3& v : seed->normals) normals.emplace_back(c * v.x + s * v.z, v.y, c * v.z - s * v.x);
    // The low two bits are the column and the bits above them the row. A value of 6 is column 2,
    // row 1, which takes the uv (0.5, 0.5) to (0.625, 0.375).
    const float column = static_cast<float>(placement.export_uv & 3),
                row = static_cast<float>(placement.export_uv >> 2);
    for (const Vec4& uv : seed->uvs) {
      uvs.emplace_back(uv.x / MERGE_X + column / MERGE_X, uv.y / MERGE_Z + row / MERGE_Z, base.x + t.x, base.z + t.z);
    }
    // A seed's indices count from its own first vertex, so they move up by the vertices merged
    // before it.
    for (const int index : seed->triangles) indices.push_back(offset + index);
  }
  mesh.SetPositions(positions);
  // One seed without uvs leaves the list shorter than the positions, and every later entry would
  // belong to the wrong vertex. The whole stream is then left out; normals are treated the same
  // way below.
  if (uvs.size() == positions.size()) mesh.SetUvs(0, std::span<const Vec4>(uvs));
  mesh.SetIndices(std::span<const int32_t>(indices));
  if (normals.size() == positions.size()) mesh.SetNormals(normals);
  mesh.SetReadable(false);
}

// Works from full rotations and scales per axis, and takes the tile from the uv rect itself, so
// its result can differ from play, where just yaw and one scale are kept.
void LodMeshObj::EditorModeCreateLodMesh(const LodMesh& record, Vec3 base, Mesh& mesh) const {
  std::vector<Vec3> positions, normals;
  std::vector<Vec4> uvs;
  std::vector<int32_t> indices;
  for (const MeshMatrixs& instances : record.meshMatrixs) {
    if (!instances.baseMesh || !instances.baseMesh->IsReadable() || instances.poss.empty()) continue;
    const Mesh& seed = *instances.baseMesh;
    const std::vector<Vec2> seedUvs = seed.Uvs(0);
    const std::vector<uint32_t> triangles = seed.Triangles();
    const Rect rect = instances.uvRect;
    for (size_t i = 0; i < instances.poss.size(); ++i) {
      const Quat rotation = FromEuler(At(instances.rots, i));
      const Vec3 scale = At(instances.scales, i), position = instances.poss[i];
      const auto offset = static_cast<int32_t>(positions.size());
      for (int v = 0; v < seed.VertexCount(); ++v) {
        positions.push_back(rotation * (scale * seed.Positions()[v]) + (position - base));
        normals.push_back(rotation * (seed.Normals().empty() ? kUp : seed.Normals()[v]));
        const Vec2 uv = seedUvs.empty() ? Vec2() : seedUvs[v];
        // The last two components are the instance's world x and z, the same value that the play
        // build gets as base plus placement.
        uvs.emplace_back(uv.x * rect.width + rect.x, uv.y * rect.height + rect.y, position.x, position.z);
      }
      for (const uint32_t index : triangles) indices.push_back(offset + static_cast<int32_t>(index));
    }
  }
  mesh.SetPositions(positions);
  mesh.SetNormals(normals);
  mesh.SetUvs(0, std::span<const Vec4>(uvs));
  mesh.SetIndices(std::span<const int32_t>(indices));
  mesh.SetReadable(false);
}

// Placements come out in the order of the groups and their instances, and the lower quality in
// play keeps the front of that order. Without a material nothing is exported.
std::vector<LodMeshExportData> LodMeshObj::ExportLodMesh(const LodMesh& record, Vec3 nodePos,
                                                         std::vector<Ref<Mesh>>& meshes) {
  std::vector<LodMeshExportData> exported;
  if (record.meshMatrixs.empty() || !record.material) return exported;
  for (const MeshMatrixs& instances : record.meshMatrixs) {
    if (!instances.baseMesh || !instances.baseMesh->IsReadable() || instances.poss.empty()) continue;
    // The index is stored in one byte, so the mesh list must not grow past 256 entries.
    const auto index = static_cast<uint8_t>(AddLodMesh(instances.baseMesh, meshes));
    // A tile beyond the atlas would spill into the other coordinate.
    const auto atlas = static_cast<uint8_t>((ToInt(instances.uvRect.x * MERGE_X) & 3) |
                                            (ToInt(instances.uvRect.y * MERGE_Z) & 3) << 2);
    for (size_t i = 0; i < instances.poss.size(); ++i) {
      LodMeshExportData& placement = exported.emplace_back();
      placement.meshIndex = index;
      placement.export_pos = instances.poss[i] - nodePos;
      // Of the scale only y survives, and of the rotation only the yaw.
      placement.export_scale = At(instances.scales, i).y;
      placement.export_rot = CombineMeshUtil::YawToByte(At(instances.rots, i).y);
      // A rect at (0.5, 0.25) was packed as 2 | 1 << 2, which is 6.
      placement.export_uv = atlas;
    }
  }
  return exported;
}

int LodMeshObj::AddLodMesh(const Ref<Mesh>& mesh, std::vector<Ref<Mesh>>& meshes) {
  return mesh ? CombineMeshUtil::AddCombineMesh(mesh, meshes) : kNoTableEntry;
}

void LodMeshObj::OnActiveChanged(bool active) {
  SceneObj::OnActiveChanged(active);
  // Applied at once, so that the renderer does not wait for the next update.
  ApplyRendererEnable(active);
}

void LodMeshObj::Final() {
  _lodMesh = nullptr;
  // The renderer is a component of this object and goes with it, so its handle is merely cleared
  // afterwards.
  if (_meshObj) DestroyNow(std::exchange(_meshObj, nullptr));
  _renderer = nullptr;
  _mesh = nullptr;
  SceneObj::Final();
}

void DescribeLodMeshObj(reflect::Registry& types) { types.Class<LodMeshObj, SceneObj>("LodMeshObj"); }

}  // namespace quorvel
