/*
 * Holds what the paint tools share: the list of brush instances, the setters for shape, size and
 * operation, the footprint mask, and the conversions between brush position, grid cells and world
 * rectangles. A setter that really changes shape or size calls RebuildBrush, where a brush can
 * refill its mask through BuildMask. ForEachCell then joins CenterCell with the mask to visit
 * cells, and RebuildNodes hands the rectangle to the live scene. The stroke hooks here do nothing
 * and report no change.
 */
#include "editor/brushes/brush_base.h"

#include <cmath>

#include "editor/brushes/cell_brushes.h"
#include "editor/brushes/combine_mesh_brush.h"
#include "editor/brushes/cube_brush.h"
#include "editor/brushes/height_brush.h"
#include "editor/brushes/monster_brush.h"
#include "editor/brushes/stage_item_brush.h"
#include "editor/brushes/water_block_brush.h"
#include "editor/stage/stage_editor.h"
#include "engine/input/input.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/terrain/terrain_obj.h"
#include "stage/scene_data.h"

namespace quorvel {

// ForEachCell is a template in the header, where SceneData is just declared; this function lets it
// read the grid without the full type.
BrushGrid GridOf(const SceneData& sceneData) {
  const auto& data = sceneData.Data();
  return {data.xCount, data.zCount, data.CellSize3d, data.InvCellSize3d};
}

const std::vector<Ref<BrushBase>>& BrushBase::AllBrush() {
  // The registry order, which hosts show.
  static const std::vector<Ref<BrushBase>> all = [] {
    // The position in this list is also the brush's number in the text of BrushSettings. Inserting
    // or reordering entries would make a saved line such as "3.size_x 5" land on another brush;
    // appending keeps the old numbers valid.
    std::vector<Ref<BrushBase>> brushes;
    brushes.push_back(MakeRef<HeightBrush>());
    brushes.push_back(MakeRef<CubeBrush>());
    brushes.push_back(MakeRef<MaskBrush>());
    brushes.push_back(MakeRef<CombineMeshBrush>());
    brushes.push_back(MakeRef<MonsterBrush>());
    brushes.push_back(MakeRef<RareMonsterBrush>());
    brushes.push_back(MakeRef<StageItemBrush>());
    brushes.push_back(MakeRef<StageCinemaBrush>());
    brushes.push_back(MakeRef<CellTypeBrush>());
    brushes.push_back(MakeRef<EditorMaskBrush>());
    brushes.push_back(MakeRef<CellPassBrush>());
    brushes.push_back(MakeRef<TaskMonsterBrush>());
    brushes.push_back(MakeRef<WaterBlockBrush>());
    return brushes;
  }();
  return all;
}

Ref<BrushBase> BrushBase::GetBrush(const std::type_info& type) {
  for (const Ref<BrushBase>& brush : AllBrush()) {
    if (typeid(*brush) == type) return brush;
  }
  return nullptr;
}

BrushBase::BrushBase(std::string name, std::string iconName) : _name(std::move(name)), _iconName(std::move(iconName)) {}

void BrushBase::SetBrushShape(EBrushShape shape) {
  if (shape == _brushShape) return;
  _brushShape = shape;
  RebuildBrush();
}

void BrushBase::SetOperType(int type) {
  if (type == _operType) return;
  _operType = type;
  // Runs after the new value is stored, so an override can already read it.
  OnOperTypeChanged();
}

bool BrushBase::BrushBegin(StageEditor*) { return false; }
bool BrushBase::BrushEnd(StageEditor*) { return false; }
bool BrushBase::BrushUpdate(StageEditor*) { return false; }
void BrushBase::OnSceneGUI(StageEditor*, const Handle<Camera>&, Rect) {}

void BrushBase::DrawGizmos(StageEditor*) { GizmosHelper::DrawSphere(_brushPos, 1, Color{0, 1, 0, 1}); }

void BrushBase::SetSizeX(int value) {
  value = std::max(value, 1);
  if (_brushShape == EBrushShape::Round) {
    if (_sizeX == value && _sizeZ == value) return;
    _sizeX = _sizeZ = value;
    RebuildBrush();
  } else if (_brushShape == EBrushShape::Rect) {
    if (_sizeX == value) return;
    _sizeX = value;
    RebuildBrush();
  }
}

void BrushBase::SetSizeZ(int value) {
  if (_brushShape == EBrushShape::Round) {
    // The value asked for is ignored, because a round footprint has one diameter, held in _sizeX.
    // With _sizeX at 5, SetSizeZ(9) gives 5 by 5.
    if (_sizeZ == _sizeX) return;
    _sizeZ = _sizeX;
    RebuildBrush();
  } else if (_brushShape == EBrushShape::Rect) {
    value = std::max(value, 1);
    if (_sizeZ == value) return;
    _sizeZ = value;
    RebuildBrush();
  }
}

void BrushBase::BuildMask(int marker) {
  _brushData.assign(static_cast<size_t>(std::max(_sizeX, 0)) * std::max(_sizeZ, 0), 0);
  const float c = static_cast<float>(_sizeX) / 2;
  for (int i = 0; i < _sizeZ; ++i) {
    for (int k = 0; k < _sizeX; ++k) {
      int& entry = _brushData[static_cast<size_t>(k + i * _sizeX)];
      if (_brushShape == EBrushShape::Rect) {
        entry = marker;
      } else if (_brushShape == EBrushShape::Round) {
        // Distances are taken from cell centres, hence the 0.5. For size 4, c is 2: a corner lies
        // at -1.5, -1.5, distance 2.12, and stays 0, while its neighbour at -1.5, -0.5, distance
        // 1.58, is marked, so 12 of 16 cells are painted. For size 3 the corner distance 1.41 is
        // within 1.5, and all 9 are marked.
        const float di = static_cast<float>(i) - c + 0.5f, dk = static_cast<float>(k) - c + 0.5f;
        if (std::sqrt(di * di + dk * dk) <= c) entry = marker;
      }
    }
  }
}

int BrushBase::MaskAt(int ix, int iz) const {
  // Offsets start at minus half the size, rounded down: -2 to 2 for size 5, -2 to 1 for size 4.
  // Subtracting the minimum gives the column and row in the mask.
  const int k = ix - SizeXMin(), i = iz - SizeZMin();
  if (k < 0 || i < 0 || k >= _sizeX || i >= _sizeZ) return 0;
  const size_t index = static_cast<size_t>(k + _sizeX * i);
  // RebuildBrush is empty in the base, so the size can change while the mask stays short or empty;
  // entries it lacks count as 0.
  return index < _brushData.size() ? _brushData[index] : 0;
}

Rect BrushBase::BrushRect(const SceneData& sceneData) const {
  const float size = sceneData.Data().CellSize3d;
  return {_brushPos.x + size * static_cast<float>(SizeXMin()), _brushPos.z + size * static_cast<float>(SizeZMin()),
          size * static_cast<float>(_sizeX), size * static_cast<float>(_sizeZ)};
}

std::pair<int, int> BrushBase::CenterCell(const SceneData& sceneData) const {
  const float inv = sceneData.Data().InvCellSize3d;
  return {static_cast<int>(std::trunc(_brushPos.x * inv)), static_cast<int>(std::trunc(_brushPos.z * inv))};
}

void BrushBase::RebuildNodes(SceneData& sceneData, const TypeList& typeList) {
  RebuildNodes(BrushRect(sceneData), typeList);
}

void BrushBase::RebuildNodes(const Rect& rect, const TypeList& typeList) {
  // With no live scene there are no nodes to rebuild, and the call does nothing.
  if (GameScene::HasInstance()) GameScene::Instance().RebuildNodes(rect, typeList);
}

std::vector<Ref<EngineObject>> BrushBase::TerrainObjects(const Rect& rect) {
  std::vector<Ref<EngineObject>> targets;
  if (!GameScene::HasInstance()) return targets;
  std::vector<Handle<SceneObj>> objects;
  GameScene::Instance().GetObjByType(rect, &reflect::TypeOf<TerrainObj>(), objects);
  for (const Handle<SceneObj>& object : objects) {
    if (object) targets.emplace_back(object.Get());
  }
  return targets;
}

bool BrushBase::ControlHeld() { return Input::IsHeld(InputKey::LeftControl) || Input::IsHeld(InputKey::RightControl); }

}  // namespace quorvel
