// The stage editor's drawing in the editor view, in a fixed order over the loaded stage.
#include <algorithm>

#include "editor/brushes/brush_panel.h"
#include "editor/stage/stage_editor.h"
#include "editor/view/outline_gizmos.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

/// The cells drawn each way from the middle of the camera's patch.
constexpr int kBoxWindow = 32;

// Selects both the value that is read from a cell and the colour of its box.
enum class BlockKind { Static, Water };

/// A box on each cell near the camera that holds a block of that kind, as many height steps tall as its value.
void DrawBlockBoxes(const SceneData& data, BlockKind kind, float blockAlpha) {
  const AssetDataBase& geometry = data.Data();
  const Vec3 camera = GameScene::Instance().LastCamPos();
  const NodePlace node = data.IDToXZD(data.GetOwnerID(camera.x, camera.z));
  // The window is centred on the camera's patch and not on the camera, so it moves in patch steps.
  // With PatchSize 16 and node.x 2 the middle is 2.5 * 16 = 40, and columns 8 to 71 are drawn.
  const int cx = ToInt((node.x + 0.5f) * geometry.PatchSize), cz = ToInt((node.z + 0.5f) * geometry.PatchSize);
  // `blockAlpha` affects only the static boxes; water is drawn in plain kBlue.
  Color color = kind == BlockKind::Static ? Color{1, 0.92156863f, 0.015686275f, blockAlpha} : kBlue;
  if (kind == BlockKind::Static) color = color * 1.5f;
  // Both loops are cut to the grid, so near an edge the window gets smaller instead of reading
  // cells that do not exist.
  for (int z = std::max(0, cz - kBoxWindow); z < std::min(geometry.zCount, cz + kBoxWindow); ++z) {
    for (int x = std::max(0, cx - kBoxWindow); x < std::min(geometry.xCount, cx + kBoxWindow); ++x) {
      const int index = x + z * geometry.xCount;
      const int v = kind == BlockKind::Static ? data.GetBlock(index) : data.GetCellWaterBlock(index);
      if (v == 0) continue;
      const Vec3 corner = SceneData::ConvertToWorld(x, z, data.GetCellHeight(x, z), geometry.CellSize);
      const Vec3 size(geometry.CellSize.x, geometry.CellHeight * static_cast<float>(v), geometry.CellSize.z);
      // A cube is placed by its middle, so the cell corner is moved by half a cell and half the
      // height. With CellHeight 0.5 and a value of 3 the box is 1.5 tall and its middle lies 0.75
      // above the ground.
      const Vec3 center(corner.x + geometry.HalfCellSize3d, corner.y + size.y / 2, corner.z + geometry.HalfCellSize3d);
      GizmosHelper::DrawCube(center, size, color);
    }
  }
}

}  // namespace

void StageEditor::OnDrawGizmos() {
  // Only the parts that read the scene data here depend on this flag. The brush, area, task and
  // path drawing is called without a stage too.
  const bool loaded = static_cast<bool>(_sceneData);
  if (loaded && SceneConfig::IsVisible(SceneConfig::EVisibleMask::StaticBlock)) {
    DrawBlockBoxes(*_sceneData, BlockKind::Static, _blockApha);
  }
  BrushStroke::DrawGizmos(*this);
  DrawAreaGizmos();
  DrawTaskGizmos();
  DrawStagePathGizmos();
  if (loaded && SceneConfig::IsVisible(SceneConfig::EVisibleMask::WaterBlock)) {
    DrawBlockBoxes(*_sceneData, BlockKind::Water, _blockApha);
  }
  if (loaded && show_distance_result) {
    // The cube call takes no colour, so this object supplies it and has to live as long as the
    // loop.
    const GizmosColor red(kRed);
    for (const Ref<MonsterPointData>& point : distance_result) {
      if (point) Gizmos::Cube(point->pos(), Vec3(1, 2, 1));
    }
  }
  // A cleared rectangle is an empty list, so the size test is needed as well as the test for a
  // value before four corners are read.
  if (loaded && FilterRectShow && FilterRect && FilterRect->size() == 4) {
    using namespace outline_gizmos;
    const std::vector<Vec3>& corners = *FilterRect;
    for (int i = 0; i < 4; ++i) {
      // The remainder closes the outline: corner 3 is joined to corner 0.
      const Vec3 a = OnGround(*_sceneData, corners[i]), b = OnGround(*_sceneData, corners[(i + 1) % 4]);
      Marker(a, i == SelectPointIndex ? POINT_SELECT_COLOR : POINT_NORMAL_COLOR);
      TripleLine(a, b, POINT_NORMAL_COLOR);
    }
  }
  if (FilterResultShow) {
    for (const Handle<SceneObject>& object : FilterInstanceCache) {
      // Objects may have been destroyed since they were collected, so each handle is tested.
      if (object) GizmosHelper::DrawWireInstance(object, FILTER_RESULT_COLOR);
    }
  }
}

}  // namespace quorvel
