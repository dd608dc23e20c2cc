/*
 * Draws two editor overlays: the footprint and direction arrow of a scene brush, and the square
 * outlines of copy stages. Both read their data afresh on each draw and draw nothing for data that
 * is not set, apart from the arrow, which needs only the transform and the counts.
 */
#include "editor/view/overlay_helpers.h"

#include <cmath>

#include "engine/base/math/numeric.h"
#include "engine/reflect/registry.h"
#include "engine/scene/transform.h"
#include "foundation/editing/editor_style.h"
#include "foundation/editing/gizmos_helper.h"
#include "stage/records/spawns/task_records.h"
#include "stage/scene_data.h"

namespace quorvel {

// The brush footprint

void SceneBrushHelper::init(int x, int z, const Ref<SceneData>& data) {
  countX = x;
  countZ = z;
  sceneData = data;
}

// Turns the point about the vertical axis through centerPos and keeps its height. At 90 degrees
// about the origin, (0, 0, 1) becomes (-1, 0, 0).
Vec3 SceneBrushHelper::rotPos(Vec3 rotPos, Vec3 centerPos, float angle) {
  const double a = angle * 0.017453292519943295;
  const double dx = rotPos.x - centerPos.x, dz = rotPos.z - centerPos.z;
  return {static_cast<float>(std::cos(a) * dx - std::sin(a) * dz + centerPos.x), rotPos.y,
          static_cast<float>(std::sin(a) * dx + std::cos(a) * dz + centerPos.z)};
}

void SceneBrushHelper::OnDrawGizmos() {
  // The arrow is built along +z and then turned: rotType 1 points it to +x, 2 to -z, 3 to -x, and
  // any other value leaves it.
  const float angle = rotType == 1 ? 270.0f : rotType == 2 ? 180.0f : rotType == 3 ? 90.0f : 0.0f;
  const Vec3 o = GetTransform()->LocalPosition();
  const Vec3 tip = o + Vec3(0, 0, static_cast<float>(countX) + 5);
  const Vec3 left(tip.x - 5, 0, tip.z - 5), right(tip.x + 5, 0, tip.z - 5);
  {
    const GizmosColor color(COL_ERR);
    const Vec3 t = rotPos(tip, o, angle);
    Gizmos::Line(o, t);
    Gizmos::Line(t, rotPos(left, o, angle));
    Gizmos::Line(t, rotPos(right, o, angle));
  }
  DrawBrushGizmos();
}

void SceneBrushHelper::DrawBrushGizmos() const {
  if (!sceneData) return;
  const float s = sceneData->Data().CellSize3d;
  const int k = ToInt(s);
  // A cell narrower than one world unit has no whole width to step by.
  if (k == 0) return;
  const Vec3 size(s, sceneData->Data().CellHeight, s);
  const Vec3 p = GetTransform()->Position();
  const Vec3 base(static_cast<float>(ToInt(p.x / s) * k), p.y, static_cast<float>(ToInt(p.z / s) * k));
  // Whole division drops the remainder: a count of 7 with a cell width of 2 gives 3, so the loop
  // runs from -3 to 2 and draws six cells along that axis.
  const int nx = countX / k, nz = countZ / k;
  for (int i = -nx; i < nx; ++i) {
    for (int j = -nz; j < nz; ++j) {
      const Vec3 c =
          sceneData->AlignCell(Vec3(s * static_cast<float>(i) + base.x, base.y, s * static_cast<float>(j) + base.z));
      GizmosHelper::DrawCube(c + Vec3(0, 0.2f, 0), size, Color{0, 1, 0, 1});
    }
  }
}

// The copy-stage outlines

void StrongholdHelper::Clear() {
  _asset = nullptr;
  sel_copy_target = nullptr;
}

std::span<const Ref<CopyStageTarget>> StrongholdHelper::copy_stage_list() const {
  // An empty span lets the drawing loop run without a check of its own.
  if (!_asset) return {};
  return _asset->copy_stage_list;
}

void StrongholdHelper::OnDrawGizmos() {
  for (const Ref<CopyStageTarget>& target : copy_stage_list()) {
    if (!target) continue;
    // Compared by ID, so another object holding the same record still counts as selected.
    const bool selected = sel_copy_target && target->DataID() == sel_copy_target->DataID();
    // This is half the side: a map_size of 50 draws a square 100 units wide.
    const float m = static_cast<float>(target->map_size);
    const Vec3 p = target->pos();
    const Vec3 a(p.x - m, p.y, p.z - m), b(p.x - m, p.y, p.z + m), c(p.x + m, p.y, p.z - m), d(p.x + m, p.y, p.z + m);
    {
      const GizmosColor color(selected ? EditorColorHelper::COL_ERR : EditorColorHelper::COL_SEL);
      // The order a, b, d, c follows the edges; b to c would be a diagonal.
      Gizmos::Line(a, b);
      Gizmos::Line(b, d);
      Gizmos::Line(d, c);
      Gizmos::Line(c, a);
    }
    Gizmos::Icon(p + HANDLE_OFFSET, ICON_NAME);
  }
}

void DescribeOverlayHelpers(reflect::Registry& types) {
  types.Class<SceneBrushHelper, Component>("SceneBrushHelper")
      .Field("countX", &SceneBrushHelper::countX)
      .Field("countZ", &SceneBrushHelper::countZ)
      .Field("rotType", &SceneBrushHelper::rotType)
      .Method("ChangeRot", &SceneBrushHelper::ChangeRot);
  types.Class<StrongholdHelper, Component>("StrongholdHelper");
}

}  // namespace quorvel
