/*
 * Draws outline marks sized by StageEditor::GIZMO_SIZE, so that lines and markers change together
 * with it.
 */
#include "editor/view/outline_gizmos.h"

#include "editor/stage/stage_editor.h"
#include "foundation/editing/gizmos_helper.h"
#include "stage/scene_data.h"

namespace quorvel::outline_gizmos {

// The height passed in is ignored; x and z stay as they are.
Vec3 OnGround(const SceneData& data, Vec3 point) { return {point.x, data.GetTerrainHeight(point.x, point.z), point.z}; }

// Three parallel lines make an edge look thicker vertically.
void TripleLine(Vec3 a, Vec3 b, Color color) {
  const Vec3 step(0, StageEditor::GIZMO_SIZE, 0);
  GizmosHelper::DrawLine(a, b, color);
  GizmosHelper::DrawLine(a - step, b - step, color);
  GizmosHelper::DrawLine(a + step, b + step, color);
}

void Marker(Vec3 ground, Color color) {
  GizmosHelper::DrawCylinder(ground, StageEditor::GIZMO_SIZE, 4 * StageEditor::GIZMO_SIZE, color);
}

}  // namespace quorvel::outline_gizmos
