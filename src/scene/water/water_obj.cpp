/*
 * Shows one node's water surface through a mesh renderer, and edits the seed and surface lists of
 * a water asset. Init takes the surface record and marks everything dirty; UpdateObj then follows
 * the node's lod and child mask and calls BuildMesh2 when the shared load lock lets it. Vertices
 * and index lists have separate dirty flags, so a changed child mask only joins cached quadrant
 * lists anew. The asset functions below hold no state and tie surfaces to seeds by seed id.
 */
#include "scene/water/water_obj.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/scene_node.h"
#include "scene/water/water_util.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// One lock serves all water objects, so the limit on builds is common to them. It is made on first
// use, and Init passes FRAME_LOAD again so that a later change of that value takes effect.
SceneObjLoadLock& LoadLock() {
  static SceneObjLoadLock lock(WaterObj::FRAME_LOAD);
  return lock;
}

}  // namespace

Handle<SceneObj> WaterObj::AddObjComponent(SceneObject& host) { return host.AddComponent<WaterObj>(); }

bool WaterObj::Active() const { return SceneObj::Active() && NodeLod() < SceneConfig::visibleLod; }

void WaterObj::Init(SceneNode& node, Ref<EditorData> data) {
  Guarded([&] {
    SceneObj::Init(node, data);
    _childMask = node.NodeChildMask();
    _meshDirty = _vertexDirty = true;
    _waterMesh = data.As<OceanMesh>();
    _meshRenderer = GetSceneObject()->GetOrAddComponent<MeshRenderer>();
    // Stays off until a build has produced indices; SetRendererEnable decides from then on.
    _meshRenderer->SetEnabled(false);
    // One height step is added above the surface: height 10 with a CellHeight of 0.5 passes 5.5.
    if (_waterMesh) node.Encapsulate(GetSceneData()->Data().CellHeight * (_waterMesh->height + 1));
    LoadLock().SetMaxLoad(FRAME_LOAD);
  });
}

void WaterObj::UpdateObj() {
  Guarded([&] {
    SceneObj::UpdateObj();
    const Handle<SceneNode> node = ParentNode();
    if (!node) return;
    if (node->Lod() < SceneConfig::visibleLod) {
      // A new child mask changes which quadrants are shown but not the vertices, so _vertexDirty
      // stays as it is.
      if (node->MaskDirty()) {
        _childMask = node->NodeChildMask();
        _meshDirty = true;
        SetActiveDirty(true);
      }
      if (ActiveDirty()) {
        if (_meshRenderer) SetRendererEnable(Active());
        SetActiveDirty(false);
      }
      // The lock is asked last, so an object that is inactive or has nothing to build does not
      // ask. A refused object keeps _meshDirty and tries again at the next update.
      if (Active() && _meshDirty && LoadLock().CanLoad()) {
        BuildMesh2();
        _meshDirty = false;
      }
    } else {
      // Leaves the flag set while the node is too coarse, so the renderer's state is worked out
      // again once the lod is back in range.
      SetActiveDirty(true);
    }
    if (GameScene::Instance().EditMode())
      SetRendererEnable(Active() && SceneConfig::IsVisible(SceneConfig::EVisibleMask::Water));
  });
}

// Works in two stages: vertices and the four quadrant lists are taken over only when _vertexDirty
// is set, then the index list is joined from the quadrants in _childMask. Lists of 6 and 12
// indices for two shown quadrants give 18.
void WaterObj::BuildMesh2() {
  Guarded([&] {
    if (!_mesh) {
      _mesh = MakeRef<Mesh>();
      _mesh->SetName(GetSceneObject()->Name());
      _vertexDirty = true;
    }
    _meshRenderer->SetSharedMesh(_mesh);
    if (_vertexDirty) {
      _mesh->Clear();
      // Without data _vertexDirty stays set, so the next build asks for the vertices again.
      const Ref<OceanMeshData> data = GetMeshData();
      if (data) {
        if (data->vertices.empty() && data->colors.empty()) Fail("WaterObj::BuildMesh2 the mesh data has no lists");
        _mesh->SetPositions(data->vertices);
        _mesh->SetColors(data->colors);
        for (int i = 0; i < 4; ++i) _subTriangles[i] = data->SubTriangles(i);
        _vertexDirty = false;
        // In play the lists are applied once; the record keeps no copy of them.
        if (!GameScene::Instance().EditMode()) {
          // Swapping with a temporary gives the memory back, whereas clear() would keep the
          // capacity.
          std::vector<Vec3>().swap(data->vertices);
          std::vector<Color>().swap(data->colors);
        }
      }
    }
    std::vector<int> shown;
    for (int i = 0; i < SceneConfig::CHILD_COUNT; ++i) {
      if (_childMask & SceneNode::CHILD_MASKS[i])
        shown.insert(shown.end(), _subTriangles[i].begin(), _subTriangles[i].end());
    }
    // Counts indices, three to a triangle; SetRendererEnable only compares it with zero.
    _triangleCount = static_cast<int>(shown.size());
    _mesh->SetIndices(std::span<const int32_t>(shown));
    if (const Ref<Material> material = _waterMesh ? GetSceneData()->GetWaterMaterial(*_waterMesh) : nullptr)
      _meshRenderer->SetSharedMaterial(material);
    SetRendererEnable(Active());
  });
}

// Edit mode computes the mesh from the current stage each time, so edits show up; play takes the
// mesh stored in the record.
Ref<OceanMeshData> WaterObj::GetMeshData() const {
  if (GameScene::Instance().EditMode()) return BuildMeshData();
  return _waterMesh ? _waterMesh->meshData : nullptr;
}

Ref<OceanMeshData> WaterObj::BuildMeshData() const {
  const Ref<SceneData> stage = GetSceneData();
  const Ref<WaterAsset> water = stage ? stage->GetWaterAsset() : nullptr;
  if (!_waterMesh || !water) return nullptr;
  return WaterUtil::BuildMeshOf(*stage, *water, *_waterMesh);
}

// A wish to enable is granted only if the node exists, its current child mask is not empty and the
// last build left indices. Without a renderer the call does nothing.
void WaterObj::SetRendererEnable(bool enable) {
  if (!_meshRenderer) return;
  _meshRenderer->SetEnabled(enable && ParentNode() && ParentNode()->NodeChildMask() != SceneNode::Mask_NONE &&
                            _triangleCount > 0);
}

void WaterObj::OnActiveChanged(bool active) {
  SceneObj::OnActiveChanged(active);
  if (_meshRenderer) {
    SetRendererEnable(Active());
  } else if (active) {
    _meshDirty = true;
  }
}

void WaterObj::NeedRebuild() { _meshDirty = _vertexDirty = true; }

void WaterObj::Final() {
  Guarded([&] {
    for (std::vector<int>& list : _subTriangles) list.clear();
    _mesh = nullptr;
    _triangleCount = 0;
    // The member is emptied before the component is destroyed, so nothing that runs during the
    // destruction finds the old handle here.
    if (_meshRenderer) DestroyNow(std::exchange(_meshRenderer, nullptr));
    _waterMesh = nullptr;
    SceneObj::Final();
  });
}

}  // namespace quorvel

namespace quorvel {

Ref<OceanSeedData> WaterAssetUtil::GetSeed(const Ref<WaterAsset>& asset, int id) {
  if (!asset) return nullptr;
  for (const Ref<OceanSeedData>& seed : asset->oceanSeeds) {
    if (seed && seed->id == id) return seed;
  }
  return nullptr;
}

// Ids 2 and 5 give 6, as gaps are not filled; an asset without seeds starts at 1. Once the seed
// with the largest id is deleted, its id can be given out again.
Ref<OceanSeedData> WaterAssetUtil::CreateSeed(const Ref<WaterAsset>& asset) {
  if (!asset) return nullptr;
  int largest = 0;
  for (const Ref<OceanSeedData>& seed : asset->oceanSeeds) {
    if (seed) largest = std::max(largest, seed->id);
  }
  const auto seed = MakeRef<OceanSeedData>();
  seed->id = largest + 1;
  seed->maxLod = -1;
  std::vector<Ref<OceanSeedData>> seeds = asset->oceanSeeds;
  seeds.push_back(seed);
  asset->oceanSeeds = std::move(seeds);
  return seed;
}

bool WaterAssetUtil::DeleteSeed(const Ref<WaterAsset>& asset, int id) {
  if (!asset || !GetSeed(asset, id)) return false;
  std::vector<Ref<OceanSeedData>> kept;
  for (const Ref<OceanSeedData>& seed : asset->oceanSeeds) {
    if (!seed || seed->id != id) kept.push_back(seed);
  }
  asset->oceanSeeds = std::move(kept);
  // Needed because ids can return: surfaces left behind would attach themselves to a later seed
  // with the same id.
  RemoveMeshData(asset, id);
  return true;
}

// Null entries are kept. The list is replaced only if something was dropped, and dropping the last
// surface leaves an empty list, not an absent one.
int WaterAssetUtil::RemoveMeshData(const Ref<WaterAsset>& asset, int seedID) {
  if (!asset || !asset->oceanMeshes) return 0;
  std::vector<Ref<OceanMesh>> kept;
  for (const Ref<OceanMesh>& piece : *asset->oceanMeshes) {
    if (!piece || piece->seedID != seedID) kept.push_back(piece);
  }
  const int dropped = static_cast<int>(asset->oceanMeshes->size() - kept.size());
  if (dropped > 0) asset->oceanMeshes = std::move(kept);
  return dropped;
}

// Appends without looking for duplicates, so replacing a seed's surfaces takes RemoveMeshData
// first. An absent list counts as empty and is present afterwards.
void WaterAssetUtil::AddMeshDatas(const Ref<WaterAsset>& asset, const std::vector<Ref<OceanMesh>>& meshes) {
  if (!asset) return;
  std::vector<Ref<OceanMesh>> all = asset->oceanMeshes.value_or(std::vector<Ref<OceanMesh>>());
  all.insert(all.end(), meshes.begin(), meshes.end());
  asset->oceanMeshes = std::move(all);
}

void DescribeWaterObj(reflect::Registry& types) { types.Class<WaterObj, SceneObj>("WaterObj"); }

}  // namespace quorvel
