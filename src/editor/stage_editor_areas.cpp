// The stage editor's areas: named outlines on the ground.
#include "core/console.h"
#include "editor/stage_editor.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"
#include "stage/tick/area_manager.h"

namespace quorvel {

// Creates, clones, reshapes, finds and draws areas, each an outline of ordered corners that closes
// from the last back to the first. CreateAreaPoint makes every corner, records the area as its
// parent and registers it with the scene. Removing a corner or an area therefore also goes through
// RemoveFromScene, which warns and carries on if the scene reports failure. Edits build a new
// point list and assign it to the area. The drawing reads the selection and drag state held in
// SelArea, PointIndex, AreaDraging and AreaDragPos.
void StageEditor::RemoveFromScene(const Ref<EditorData>& record) {
  if (!GameScene::Instance().RemoveEditData(record)) {
    Console::Warning::WriteLine("Scene.Instance.RemoveEditData faild");
  }
}

Ref<StageAreaTarget> StageEditor::CreateArea(Vec3 pos, uint32_t layer) {
  const Ref<StageAreaTargetAsset> areas = stage_area_target();
  Require(areas.Get());
  const Ref<StageAreaTarget> area = StageAreaTarget::CreateTarget(0, areas->editor_area_id());
  area->name = fmt::format("{0}_{1}", "Area", area->DataID());
  area->layer = layer;
  // The four calls walk around a square of side 20 centred on pos: for x = 50, z = 50 the corners
  // are (60, 40), (60, 60), (40, 60) and (40, 40). Neighbours in the list form the edges, so
  // swapping two calls would make the outline cross itself.
  AddPoint(area, Vec3(pos.x + 10, 0, pos.z - 10));
  AddPoint(area, Vec3(pos.x + 10, 0, pos.z + 10));
  AddPoint(area, Vec3(pos.x - 10, 0, pos.z + 10));
  AddPoint(area, Vec3(pos.x - 10, 0, pos.z - 10));
  // The area joins the list only after its corners are in place.
  areas->area_list.push_back(area);
  return area;
}

Ref<StageAreaTarget> StageEditor::CloneArea(const Ref<StageAreaTarget>& source) {
  const Ref<StageAreaTargetAsset> areas = stage_area_target();
  Require(areas.Get());
  const StageAreaTarget& from = Require(source.Get());
  const Ref<StageAreaTarget> area = StageAreaTarget::CreateTarget(0, areas->editor_area_id());
  area->name = fmt::format("{0}_{1}", "Area", area->DataID());
  // The clone goes on the Default layer, whatever layer the source is on.
  area->layer = Default;
  area->name = area->name + "_clone_" + from.name;
  for (const Ref<AreaPointData>& point : Items(from.points)) {
    // Each corner becomes a new record at the same position, so moving the clone's corners leaves
    // the source alone. Null entries are skipped, which can give the clone fewer list entries than
    // the source.
    if (point) AddPoint(area, point->pos());
  }
  areas->area_list.push_back(area);
  return area;
}

void StageEditor::RemoveArea(const Ref<StageAreaTarget>& area) {
  if (!area) return;
  // The corners must leave the scene while the area still lists them, hence before the area itself
  // is destroyed.
  for (const Ref<AreaPointData>& point : Items(area->points)) RemoveFromScene(point);
  if (const Ref<StageAreaTargetAsset> areas = stage_area_target()) std::erase(areas->area_list, area);
  area->OnDestory();
}

// Gives null when there is no area asset or no match; if two areas shared an id, the first in the
// list would be returned.
Ref<StageAreaTarget> StageEditor::GetArea(int id) const {
  const Ref<StageAreaTargetAsset> areas = stage_area_target();
  if (!areas) return nullptr;
  for (const Ref<StageAreaTarget>& area : areas->area_list) {
    if (area && area->DataID() == id) return area;
  }
  return nullptr;
}

// Returns a corner that is not yet in the area's list; the AddPoint overloads put it there. The
// area must not be null, and pos is stored as given, height included.
Ref<AreaPointData> StageEditor::CreateAreaPoint(Vec3 pos, const Ref<StageAreaTarget>& area) {
  const Ref<AreaPointData> point = AreaPointData::CreateTarget(area->GUID(), 0);
  point->SetPos(pos);
  point->SetRot(kZero);
  point->SetScale(kZero);
  point->SetData(AreaPointData::str_AREAID, area->DataID());
  GameScene::Instance().AddEditData(point, true);
  return point;
}

void StageEditor::AddPoint(const Ref<StageAreaTarget>& area, Vec3 pos) {
  std::vector<Ref<AreaPointData>> points(Items(area->points).begin(), Items(area->points).end());
  points.push_back(CreateAreaPoint(pos, area));
  area->points = std::move(points);
}

// Splits the edge that starts at corner index and returns the new corner's position in the list,
// or -1 when the area is null or has no corners.
int StageEditor::AddPoint(const Ref<StageAreaTarget>& area, int index) {
  if (!area || Items(area->points).empty()) return -1;
  const int n = area->PointCount();
  // Any negative index means the last corner and larger ones wrap: with four corners, -1 gives 3
  // and 5 gives 1.
  const int i = index < 0 ? n - 1 : index % n;
  // The last corner's edge runs back to the first: with n = 4 and i = 3, j is 0 and the new corner
  // goes in at index 4, the end of the list.
  const int j = (i + 1) % n;
  // Refers to the area's current list, so it must not be used once area->points is assigned below.
  const std::vector<Ref<AreaPointData>>& old = *area->points;
  const Vec3 middle = (old[i]->pos() + old[j]->pos()) * 0.5f;
  std::vector<Ref<AreaPointData>> points = old;
  points.insert(points.begin() + i + 1, CreateAreaPoint(middle, area));
  area->points = std::move(points);
  return i + 1;
}

void StageEditor::RemoveAreaPoint(const Ref<StageAreaTarget>& area, const Ref<AreaPointData>& point) {
  // A corner that belongs to another area is ignored, so neither the scene nor either outline
  // changes.
  if (!area || !point || point->ParentGUID() != area->GUID()) return;
  RemoveFromScene(point);
  std::vector<Ref<AreaPointData>> points(Items(area->points).begin(), Items(area->points).end());
  std::erase(points, point);
  area->points = std::move(points);
  point->OnDestory();
}

// An index outside the list does nothing here; it doesn't wrap as it does in AddPoint.
void StageEditor::RemoveAreaPoint(const Ref<StageAreaTarget>& area, int pointIndex) {
  if (!area || pointIndex < 0 || pointIndex >= area->PointCount()) return;
  const Ref<AreaPointData> point = (*area->points)[pointIndex];  // the list is replaced
  RemoveAreaPoint(area, point);
}

// True as soon as one of the seven lists is empty, so an area with everything but pks filled still
// qualifies. An area without stageAreaData gives false.
bool StageEditor::CanCreateAreaData(const Ref<StageAreaTarget>& area) const {
  if (!area || !area->stageAreaData) return false;
  const StageAreaData& data = *area->stageAreaData;
  // The lists are values here, so none is ever missing.
  return data.bgms.empty() || data.weathers.empty() || data.resurrects.empty() || data.strongholds.empty() ||
         data.functions.empty() || data.pks.empty() || data.sounds.empty();
}

void StageEditor::DrawAreaGizmos() const {
  if (!_sceneData || !DrawArea || !SelArea) return;
  const StageAreaTarget& area = *SelArea;
  const SceneData& data = *_sceneData;
  constexpr float G = GIZMO_SIZE;
  constexpr Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
  const auto onGround = [&](Vec3 p) { return Vec3(p.x, data.GetTerrainHeight(p.x, p.z), p.z); };
  // Draws the line three times, at the given height and G below and above it.
  const auto tripleLine = [&](Vec3 a, Vec3 b, Color color) {
    GizmosHelper::DrawLine(a, b, color);
    GizmosHelper::DrawLine(a - Vec3(0, G, 0), b - Vec3(0, G, 0), color);
    GizmosHelper::DrawLine(a + Vec3(0, G, 0), b + Vec3(0, G, 0), color);
  };
  const std::span<const Ref<AreaPointData>> points = Items(area.points);
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    // The modulo closes the outline: with four corners, the last pass joins corner 3 to corner 0.
    const Vec3 a = onGround(points[i]->pos()), b = onGround(points[(i + 1) % n]->pos());
    GizmosHelper::DrawCylinder(a, G, 4 * G, i == PointIndex ? yellow : green);
    tripleLine(a, b, green);
  }
  if (AreaDraging) {
    // PointIndex - 1 is -1 when the first corner is dragged, and PointIndex + 1 equals the corner
    // count for the last, so the neighbours are fetched through GetPointSafe rather than by
    // indexing the list.
    const Vec3 before = onGround(StageAreaUtil::GetPointSafe(&area, PointIndex - 1));
    const Vec3 after = onGround(StageAreaUtil::GetPointSafe(&area, PointIndex + 1));
    // The preview turns red when CheckCross reports a crossing for this corner at the dragged
    // position.
    Color color = StageAreaUtil::CheckCross(&area, PointIndex, AreaDragPos) ? red : yellow;
    // Lowers the opacity from 1 to 0.33, which sets the preview apart from the solid outline still
    // drawn at the old position.
    color.a *= 0.33f;
    GizmosHelper::DrawCylinder(AreaDragPos, G, 4 * G, color);
    tripleLine(before, AreaDragPos, color);
    tripleLine(AreaDragPos, after, color);
  }
  if (area.stageAreaData && !area.stageAreaData->resurrects.empty()) {
    // Only the first resurrect entry is shown, and its two positions are drawn at their stored
    // heights.
    const AreaBaseData::AreaResurrect& resurrect = area.stageAreaData->resurrects.front();
    const Vec3 graveyard(resurrect.graveyard_pos.x, resurrect.graveyard_pos.y, resurrect.graveyard_pos.z);
    const Vec3 player(resurrect.player_pos.x, resurrect.player_pos.y, resurrect.player_pos.z);
    GizmosHelper::DrawSphere(graveyard, 1, red);
    GizmosHelper::DrawCube(player, kOne, red);
    GizmosHelper::DrawLine(graveyard, player, red);
    const Color half{0.5f, 0, 0, 0.5f};
    for (const Ref<AreaPointData>& point : points) GizmosHelper::DrawLine(graveyard, point->pos(), half);
  }
}

}  // namespace quorvel
