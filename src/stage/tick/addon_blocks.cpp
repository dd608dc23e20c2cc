/*
 * Keeps the dynamic blocks of each floor and draws flat quads over chosen cells. Changes made
 * through `MultiAddonBlockManager` raise its stamp and go on to the floor's own manager, which
 * merges them by cell. `BlockRender` works apart from those maps and asks the stage for cell
 * masks: `CreateRender` makes the object, `Load` fills the mesh and requests the material, and
 * `OnLoaded` makes it visible. `DestroyRenderer` withdraws the request and takes the object down.
 */
#include "stage/tick/addon_blocks.h"

#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "foundation/editing/gizmos_helper.h"
#include "foundation/instance_creator.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"
#include "resources/resource_request.h"
#include "stage/scene_data.h"
#include "stage/stage_view.h"

namespace quorvel {

const BlockInfo* AddonBlockManager::Find(int x, int z) const {
  const auto found = _blocks.find(_Calc(x, z));
  return found == _blocks.end() ? nullptr : &found->second;
}

// Merging keeps no count of the blocks in a cell. Masks 1 and 4 merge to 4, the larger, while
// run-time masks 1 and 4 merge to 5.
void AddonBlockManager::AddBlock(const BlockInfo& info) {
  const auto [entry, added] = _blocks.try_emplace(_Calc(info.x, info.z), info);
  if (added) return;
  BlockInfo& block = entry->second;
  block.h = std::max(block.h, info.h);
  block.mask = std::max(block.mask, info.mask);
  block.rtmask |= info.rtmask;
}

bool AddonBlockManager::RemoveBlock(const BlockInfo& info) {
  const auto found = _blocks.find(_Calc(info.x, info.z));
  if (found == _blocks.end()) return false;
  BlockInfo& block = found->second;
  // Any height but 0 asks for the height and mask to go as well; its value is not compared with
  // the stored one. With 0 only run-time bits are cleared.
  if (info.h != 0) {
    block.h = 0;
    block.mask &= static_cast<uint16_t>(~info.mask);
  }
  block.rtmask &= static_cast<uint16_t>(~info.rtmask);
  // Run-time bits alone keep an entry. Taking 4 from 5 leaves 1 and the entry stays; taking 1 next
  // erases it, along with any mask bits still set.
  if (block.rtmask != 0) return false;
  _blocks.erase(found);
  return true;
}

// The result tells an absent block from one of height 0, which a cell can have after `RemoveBlock`
// cleared its height but left run-time bits.
bool AddonBlockManager::TryGetBlockHeight(int x, int z, int& height) const {
  const BlockInfo* block = Find(x, z);
  height = block ? block->h : 0;
  return block;
}

bool AddonBlockManager::_TryGetBlockInfo(int x, int z, BlockInfo& info) const {
  const BlockInfo* block = Find(x, z);
  info = block ? *block : BlockInfo{};
  return block;
}

// `shares` is false both without a block and with one that has no common bit; the result tells the
// two apart.
bool AddonBlockManager::TryCheckMask(int x, int z, int mask, bool& shares) const {
  const BlockInfo* block = Find(x, z);
  shares = block && (block->mask & mask);
  return block;
}

bool AddonBlockManager::TryCheckRuntimeMask(int x, int z, int rtmask, bool& shares) const {
  const BlockInfo* block = Find(x, z);
  shares = block && (block->rtmask & rtmask);
  return block;
}

bool AddonBlockManager::TryGetMask(int x, int z, int& mask) const {
  const BlockInfo* block = Find(x, z);
  mask = block ? block->mask : 0;
  return block;
}

void AddonBlockManager::OnDrawGizoms() const {
  const Ref<SceneData> stage = StageView::CurrentData();
  if (!stage) return;
  const float half = 0.4f * stage->Data().CellSize3d;
  for (const auto& [cell, block] : _blocks) {
    GizmosHelper::DrawRectange(stage->GetCellCenter(block.x, block.z), Vec3(half, 0, half), kRed, true);
  }
}

void MultiAddonBlockManager::AddBlock(const BlockInfo& info) {
  if (info.floor == 0) {
    if (const Ref<SceneData> stage = StageView::CurrentData()) {
      // Burn texels along one cell. With 2, cell (3, 5) cuts texels 6 to 7 by 10 to 11, as the
      // upper bounds are exclusive.
      const int w = ToInt(stage->Data().CellSize.x);
      StageView::Made().ClearGrass(info.x * w, info.z * w, (info.x + 1) * w, (info.z + 1) * w);
    }
  }
  ++_stamp;
  Floor(info.floor).AddBlock(info);
  // Removing blocks never lowers this, so it is the highest floor that has taken a block, and at
  // least 0.
  _maxFloor = std::max(_maxFloor, info.floor);
}

// The stamp rises even when no block is found, so a new stamp means that something may have
// changed.
bool MultiAddonBlockManager::RemoveBlock(const BlockInfo& info) {
  ++_stamp;
  return Floor(info.floor).RemoveBlock(info);
}

void MultiAddonBlockManager::AddIgnoreBlock(int floor, int x, int z) {
  ++_stamp;
  Floor(floor).AddIgnoreBlock(x, z);
}

void MultiAddonBlockManager::RemoveIgnoreBlocks(int floor) {
  ++_stamp;
  Floor(floor).RemoveIgnoreBlocks();
}

void MultiAddonBlockManager::OnDrawGizoms() const {
  for (const auto& [floor, blocks] : _blocks) blocks.OnDrawGizoms();
}

void BlockRender::CreateRender(int xMin, int zMin, int xMax, int zMax, int mask, const std::string& matPath) {
  if (!StageView::CurrentData()) return;
  _xMin = xMin;
  _zMin = zMin;
  _xMax = xMax;
  _zMax = zMax;
  _mask = mask;
  const std::string name = fmt::format("{}_{}", BLOCK_RENDER, mask);
  _gameObj = InstanceCreator::New(name);
  _transform = _gameObj->GetTransform();
  _mesh = MakeRef<Mesh>();
  _mesh->SetName(name);
  _meshRenderer = _gameObj->AddComponent<MeshRenderer>();
  _meshRenderer->SetSharedMesh(_mesh);
  _matPath = matPath;
  // Comes last, since `Load` reads the rectangle, mask and path and gives up without a mesh and
  // renderer.
  Load();
}

// Refills the same mesh in place, so it can run again after `Unload`, which leaves the object and
// mesh standing.
void BlockRender::Load() {
  const Ref<SceneData> stage = StageView::CurrentData();
  if (!stage || !_mesh || !_meshRenderer) return;
  const AssetDataBase& data = stage->Data();
  // The vertices are stored relative to this point, and the object's position adds it back; both
  // must use the same value.
  const Vec3 origin = stage->GetPos(_xMin, _zMin).value_or(kZero);
  _transform->SetPosition(origin);
  std::vector<Vec3> vertices;
  std::vector<Vec2> uvs;
  std::vector<int32_t> triangles;
  // The rectangle's far edges are inclusive: rows 2 to 4 make three. Parts outside the stage are
  // cut off before any mask is read.
  for (int z = std::max(0, _zMin); z <= std::min(_zMax, data.zCount - 1); ++z) {
    for (int x = std::max(0, _xMin); x <= std::min(_xMax, data.xCount - 1); ++x) {
      if (!(stage->Getmask(x, z) & _mask)) continue;
      const Vec3 p = stage->GetCellCenter(x, z) - origin;
      const Vec3 c(p.x - data.CellSize.x / 2, p.y + HEIGHT_OFFSET, p.z - data.CellSize.z / 2);
      // Must be read before the insert: it is the index of this quad's first corner.
      const int n = static_cast<int>(vertices.size());
      vertices.insert(vertices.end(), {c, c + Vec3(data.CellSize.x, 0, 0), c + Vec3(0, 0, data.CellSize.z),
                                       c + Vec3(data.CellSize.x, 0, data.CellSize.z)});
      uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
      // Both triangles wind the same way, so their normals point up together. The second quad,
      // with n = 4, gets 4, 6, 5 and 5, 6, 7.
      triangles.insert(triangles.end(), {n, n + 2, n + 1, n + 1, n + 2, n + 3});
    }
  }
  _mesh->Clear();
  _mesh->SetPositions(vertices);
  _mesh->SetUvs(0, uvs);
  _mesh->SetIndices(triangles);
  _mesh->RecomputeNormals();
  _mesh->SetReadable(true);
  // Emptied and hidden before the request goes out, because `OnLoaded` fills only an empty slot
  // and may then show the mesh.
  _meshRenderer->SetSharedMaterial(nullptr);
  _meshRenderer->SetEnabled(false);
  ResourceManager2::Instance().LoadResourceCallback(_matPath,
                                                    ResourceManager2::LoadedCallback(this, &BlockRender::OnLoaded));
}

void BlockRender::OnLoaded(ResourceRequest2& request) {
  _anyAsset = request.ToAnyAsset();
  if (!_anyAsset) return;
  _material = _anyAsset->material();
  // A user material set while this one was loading already fills the slot, and it stays.
  if (_meshRenderer && _material && !_meshRenderer->SharedMaterial()) {
    _meshRenderer->SetSharedMaterial(_material);
    _meshRenderer->SetEnabled(true);
  }
}

// Replaces a loaded material at once; without a renderer the material is only stored.
void BlockRender::SetUserMaterial(Ref<Material> material) {
  if (material == _userMaterial) return;
  _userMaterial = std::move(material);
  if (!_meshRenderer) return;
  _meshRenderer->SetSharedMaterial(_userMaterial);
  if (_meshRenderer->SharedMaterial()) _meshRenderer->SetEnabled(true);
}

Ref<Material> BlockRender::GetCurMaterial() const { return _meshRenderer ? _meshRenderer->SharedMaterial() : nullptr; }

void BlockRender::Unload() {
  // The field is emptied as the asset is released, so a second `Unload` does not release it twice.
  if (_anyAsset) std::exchange(_anyAsset, nullptr)->Release();
  _material = nullptr;
  if (_meshRenderer) _meshRenderer->SetEnabled(false);
}

void BlockRender::DestroyRenderer() {
  // A material still on its way would otherwise be held by a render that is gone.
  if (!_matPath.empty() && ResourceManager2::HasInstance()) {
    ResourceManager2::Instance().RemoveResourceCallback(_matPath,
                                                        ResourceManager2::LoadedCallback(this, &BlockRender::OnLoaded));
  }
  // Runs while the renderer still exists, as it has to disable it; the handles are cleared only
  // afterwards.
  Unload();
  if (_meshRenderer) {
    _meshRenderer->SetSharedMesh(nullptr);
    InstanceCreator::Destroy(_meshRenderer);
  }
  _meshRenderer = nullptr;
  _mesh = nullptr;
  if (_gameObj) InstanceCreator::Destroy(_gameObj);
  _gameObj = nullptr;
  _transform = nullptr;
  _material = nullptr;
}

void DescribeAddonBlocks(reflect::Registry& types) {
  types.Struct<BlockInfo>("BlockInfo")
      .Field("floor", &BlockInfo::floor)
      .Field("x", &BlockInfo::x)
      .Field("z", &BlockInfo::z)
      .Field("h", &BlockInfo::h)
      .Field("mask", &BlockInfo::mask)
      .Field("rtmask", &BlockInfo::rtmask);
  // Scripts may hold the manager but reach the blocks through the stage manager only.
  types.Class<MultiAddonBlockManager>("MultiAddonBlockManager");
  using R = BlockRender;
  types.Class<R>("BlockRender")
      .Constructor<>()
      .Method("CreateRender", &R::CreateRender)
      .Method("OnLoaded", &R::OnLoaded)
      .Method("DestroyRenderer", &R::DestroyRenderer)
      .Method("GetCurMaterial", &R::GetCurMaterial)
      .Constant("HEIGHT_OFFSET", R::HEIGHT_OFFSET)
      .Property("UserMaterial", &R::UserMaterial, &R::SetUserMaterial);
}

}  // namespace quorvel
