// The stage editor's small-mesh fills over whole regions: from the cells that a combine brush target marks, and from
// the terrain texture of each cell; and the list of combine brush targets.
#include <cmath>

#include "editor/stage/stage_editor.h"
#include "engine/assets/template.h"
#include "engine/base/log.h"
#include "engine/base/math/math.h"
#include "engine/base/math/random.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "stage/cell_util.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// The template's mesh and material, with the check's messages; false when it cannot be combined.
bool MeshOf(const Ref<Template>& template_obj, Ref<Mesh>& mesh, Ref<Material>& material) {
  // An absent template is passed on as an empty handle, so the refusal comes from the one shared
  // check. `mesh` and `material` are to be read only after a true result, which is why the callers
  // test it first.
  return StageEditor::CheckTemplateCanCombine(template_obj ? template_obj->Root() : Handle<SceneObject>(), mesh,
                                              material);
}

/// Takes the entry at a random place of the list; the last one only when it is the only one left.
int TakeRandom(std::vector<int>& cells) {
  // The list must not be empty, as the upper bound would then be -1. The integer range leaves out
  // its upper bound: five cells give the places 0 to 3.
  const int at = RandomSource::Shared().Range(0, static_cast<int>(cells.size()) - 1);
  const int cell = cells[static_cast<size_t>(at)];
  // Taking the entry out makes this a draw without replacement, so a caller that keeps drawing
  // from one list does not get the same entry again.
  cells.erase(cells.begin() + at);
  return cell;
}

/// A placement somewhere in the cell, on the terrain.
CombineMeshPosData InCell(const SceneData& data, int cell, Vec2i rotRange, float minScale, float maxScale) {
  // The draws come from the shared generator in the order x, z, turn, scale. Reordering them
  // changes the layout that a given random state produces.
  RandomSource& random = RandomSource::Shared();
  const float size = data.Data().CellSize3d;
  const Vec2i xz = data.CellIndexToXZ(cell);
  CombineMeshPosData placement;
  // The position spans the whole side of the cell: with a cell size of 2, cell (3, 5) gives x from
  // 6 to 8 and z from 10 to 12.
  const float x = random.Range(size * static_cast<float>(xz.x), size * static_cast<float>(xz.x) + size);
  // The terrain's height: the height byte alone would float or sink the mesh unless a height step is one unit.
  const float y = data.GetTerrainHeight(xz.x, xz.y);
  const float z = random.Range(size * static_cast<float>(xz.y), size * static_cast<float>(xz.y) + size);
  placement.pos = {x, y, z};
  placement.rot = {0, static_cast<float>(random.Range(rotRange.x, rotRange.y)), 0};
  // One factor serves all three axes, so the mesh keeps its proportions.
  const float s = random.Range(minScale, maxScale);
  placement.scale = Vec3(s);
  placement.qualityLevel = -1;
  return placement;
}

}  // namespace

Ref<CombineMeshBrushAsset> StageEditor::combine_mesh_brush() const {
  return _sceneData ? _sceneData->GetCombineMeshBrushAsset() : nullptr;
}

// With no stage loaded or no brush asset there is nothing to store, and the result is null.
Ref<CombineMeshBrushAsset> StageEditor::SaveCombineMeshBrush(std::string_view assetPath) {
  const Ref<CombineMeshBrushAsset> working = combine_mesh_brush();
  return working ? StoreAsset(working, assetPath) : nullptr;
}

// Null entries are passed over and the first match wins. Null means that no target has the id or
// that no brush asset is there.
Ref<CombineMeshBrushTarget> StageEditor::GetCombineBrushTarget(int brush_id) const {
  if (const Ref<CombineMeshBrushAsset> asset = combine_mesh_brush()) {
    for (const Ref<CombineMeshBrushTarget>& target : asset->combine_brush_list) {
      if (target && target->brush_id == brush_id) return target;
    }
  }
  return nullptr;
}

// Needs a loaded brush asset. The new target joins the asset's list and becomes the selected one;
// its name is set after creation because it contains the target's own DataID.
Ref<CombineMeshBrushTarget> StageEditor::CreateCombineBrushTarget() {
  const Ref<CombineMeshBrushAsset> asset = combine_mesh_brush();
  Require(asset.Get());
  const Ref<CombineMeshBrushTarget> target = CombineMeshBrushTarget::CreateTarget(0, asset->editor_brush_combine_id());
  target->SetData(CombineMeshBrushTarget::str_NAME, fmt::format("<Brush-{0}>", target->DataID()));
  asset->combine_brush_list.push_back(target);
  sel_brush_combine_target = target;
  return target;
}

void StageEditor::RemoveCombineBrushTarget(const Ref<CombineMeshBrushTarget>& target) {
  if (!target) return;
  if (const Ref<CombineMeshBrushAsset> asset = combine_mesh_brush()) std::erase(asset->combine_brush_list, target);
  target->OnDestory();
}

// The entry is created with the target's GUID and brush_id, which tie it to its owner. The target
// must not be null.
Ref<CombineMeshBrushData> StageEditor::AddCombineBrushData(const Ref<CombineMeshBrushTarget>& target) {
  const Ref<CombineMeshBrushData> entry = CombineMeshBrushData::CreateTarget(target->GUID(), target->brush_id);
  target->AddToList(CombineMeshBrushTarget::str_COMBINELIST, entry);
  return entry;
}

void StageEditor::RemoveCombineBrushData(const Ref<CombineMeshBrushTarget>& target,
                                         const Ref<CombineMeshBrushData>& entry) {
  target->RemoveFormList(CombineMeshBrushTarget::str_COMBINELIST, entry);
}

// Returns true when the fill is refused and false when it has run, so a caller must not read true
// as success. `datas` holds one brush id per cell, in cell index order. The marked cells are
// grouped by patch, placements are drawn for each patch and entry, the old meshes are cleared, and
// only then are the new ones added.
bool StageEditor::RandomCombineMesh(std::span<const int> datas, const Ref<CombineMeshBrushTarget>& target) {
  if (!target || !_sceneData) return true;
  const std::vector<Ref<CombineMeshBrushData>>& entries = target->combine_list;
  // The whole brush is checked before anything changes.
  bool refused = false;
  // The checks set a flag and go on, so one run reports every problem they find in the brush and
  // not just the first.
  if (entries.empty()) {
    Log::Error("笔刷数据为0");
    refused = true;
  }
  for (const Ref<CombineMeshBrushData>& entry : entries) {
    if (!entry) continue;
    if (entry->combine_count == 0) {
      Log::Error("草不能为0");
      refused = true;
    }
    if (!entry->combine_trans) {
      Log::Error("草模型不能为空");
      refused = true;
    }
  }
  if (refused) return true;

  const SceneData& data = *_sceneData;
  const AssetDataBase& geometry = data.Data();
  const int xCount = geometry.xCount, cellCount = xCount * geometry.zCount;
  const int patchSize = std::max(geometry.PatchSize, 1);
  // Patches in the order they were first met.
  std::vector<int> keys;
  // `keys[n]` is the key of `patches[n]`. The two lists must grow together, since the place found
  // in one is used as the index into the other.
  std::vector<PathData> patches;
  // The loop stops at the shorter of the marks and the grid, so a list of another length than the
  // grid is tolerated. Clamping the cell count at 0 keeps a negative value from turning into a
  // huge size_t.
  for (int i = 0; i < static_cast<int>(std::min<size_t>(datas.size(), static_cast<size_t>(std::max(cellCount, 0))));
       ++i) {
    if (datas[static_cast<size_t>(i)] != target->brush_id) continue;
    // Column and row of the cell are each divided down to a patch, then joined row by row. With
    // xCount 100, patchSize 10 and PatchXCount 10, cell 1234 lies at x 34, z 12 and gets the key 3
    // + 1 * 10 = 13.
    const int key = i % xCount / patchSize + i / xCount / patchSize * geometry.PatchXCount;
    const auto at = std::ranges::find(keys, key);
    if (at == keys.end()) {
      keys.push_back(key);
      patches.emplace_back(i);
    } else {
      PathData& patch = patches[static_cast<size_t>(at - keys.begin())];
      patch.cell_index.push_back(i);
      patch.SetNum(patch.num() + 1);
    }
  }

  for (size_t k = 0; k < entries.size(); ++k) {
    const CombineMeshBrushData& entry = *entries[k];
    for (PathData& patch : patches) {
      // Rounding up gives a thinly marked patch at least one mesh as long as the product is above
      // zero: a density of 0.5 and a count of 5 give 2.5, so 3.
      const int n = static_cast<int>(std::ceil(patch.density * static_cast<float>(entry.combine_count)));
      // Each entry draws from its own copy of the cells. One entry therefore uses a cell at most
      // once, while two entries may share it, and the loop ends early when the cells run out.
      std::vector<int> cells = patch.cell_index;
      for (int i = 0; i < n && !cells.empty(); ++i) {
        // The list grows only when a placement is due, up to slot k, so that slot k still belongs
        // to `entries[k]` when earlier entries placed nothing.
        if (patch.all_mesh.size() <= k) patch.all_mesh.resize(k + 1);
        const int cell = TakeRandom(cells);
        patch.all_mesh[k].push_back(
            InCell(data, cell, {entry.min_rot, entry.max_rot}, entry.min_scale, entry.max_scale));
      }
    }
  }

  // What the fill replaces: the brush's meshes in its marked cells.
  const float size = geometry.CellSize3d;
  // Clearing covers all patches before the first mesh is added. Were each patch cleared and filled
  // in turn, clearing near a border could take away meshes just placed in the neighbouring patch.
  for (const PathData& patch : patches) {
    for (const int cell : patch.cell_index) {
      const Vec2i xz = data.CellIndexToXZ(cell);
      const Vec3 center{size * static_cast<float>(xz.x) + size / 2, data.GetTerrainHeight(xz.x, xz.y),
                        size * static_cast<float>(xz.y) + size / 2};
      for (size_t k = 0; k < patch.all_mesh.size(); ++k) {
        Ref<Mesh> mesh;
        Ref<Material> material;
        if (MeshOf(entries[k]->combine_trans, mesh, material)) {
          RemoveCombineMeshByIndex(mesh, center, size * 0.5f, true);
        }
      }
    }
  }
  for (const PathData& patch : patches) {
    for (size_t k = 0; k < patch.all_mesh.size(); ++k) {
      Ref<Mesh> mesh;
      Ref<Material> material;
      if (MeshOf(entries[k]->combine_trans, mesh, material)) {
        AddCombineMesh(mesh, material, patch.all_mesh[k], kZero, true);
      }
    }
  }
  return false;
}

// Sorts the cells by texture, thins each list to the slot's share, draws the placements, then adds
// one batch per slot. Slot k of the brush asset stands for texture index k throughout.
void StageEditor::TextureCombineMesh() {
  const Ref<CombineMeshBrushAsset> brushes = combine_mesh_brush();
  if (!brushes || !_sceneData) return;
  const SceneData& data = *_sceneData;
  const auto& slots = brushes->combine_texture_list;
  const int cellCount = data.Data().xCount * data.Data().zCount;
  std::vector<std::vector<int>> byTexture(slots.size());
  for (int i = 0; i < cellCount; ++i) {
    // As a size_t, a negative index becomes a very large one, so the single test below drops both
    // negative and too high textures.
    const size_t texture = static_cast<size_t>(CellUtil::GetTexIndex(data.GetCubeMask(i)));
    if (texture < byTexture.size()) byTexture[texture].push_back(i);
  }
  // Here `combine_count` is a share of the cells and not a number of meshes: 0.25 over ten cells
  // gives 2.5, so three stay. A share of 1 or more keeps them all, and 0 keeps none.
  for (size_t k = 0; k < slots.size(); ++k) {
    std::vector<int>& cells = byTexture[k];
    if (!slots[k] || !slots[k]->combine_trans || cells.empty()) continue;
    // In single precision, as the share is stored: a share of 0.1 over ten cells keeps one, not two.
    const float target = std::ceil(slots[k]->combine_count * static_cast<float>(cells.size()));
    while (static_cast<float>(cells.size()) > target) TakeRandom(cells);
  }
  std::vector<std::vector<CombineMeshPosData>> placements(slots.size());
  for (size_t k = 0; k < slots.size(); ++k) {
    if (!slots[k] || !slots[k]->combine_trans) continue;
    for (const int cell : byTexture[k]) {
      // This test comes after the thinning, so cells that fail it are not replaced by others and a
      // slot can end up with fewer meshes than its share.
      if (data.CheckCanMonster(cell)) placements[k].push_back(InCell(data, cell, {0, 360}, 0.8f, 1.2f));
    }
  }
  for (size_t k = 0; k < slots.size(); ++k) {
    if (!slots[k] || !slots[k]->combine_trans || placements[k].empty()) continue;
    Ref<Mesh> mesh;
    Ref<Material> material;
    if (MeshOf(slots[k]->combine_trans, mesh, material)) AddCombineMesh(mesh, material, placements[k], kZero, true);
  }
}

}  // namespace quorvel
