// The stage editor's areas: named outlines on the ground.
#include "editor/stage/stage_editor.h"
#include "editor/view/outline_gizmos.h"
#include "engine/base/log.h"
#include "foundation/editing/gizmos_helper.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"
#include "stage/tick/area_manager.h"

namespace quorvel {

// Removing areas and removing single points both pass through here. A refusal by the scene is only
// logged, so callers still go on to drop the record from its list and destroy it.
void StageEditor::RemoveFromScene(const Ref<EditorData>& record) {
  if (!GameScene::Instance().RemoveEditData(record)) {
    Log::Warning("Scene.Instance.RemoveEditData faild");
  }
}

// Gives a 20 by 20 square centred on pos, in order round the edge, because neighbours in the list
// become the sides of the outline. The height of pos is dropped: (100, 5, 50) gives x of 90 or
// 110, z of 40 or 60, and y of 0.
std::vector<Vec3> StageEditor::SquareAround(Vec3 pos) {
  return {Vec3(pos.x + 10, 0, pos.z - 10), Vec3(pos.x + 10, 0, pos.z + 10), Vec3(pos.x - 10, 0, pos.z + 10),
          Vec3(pos.x - 10, 0, pos.z - 10)};
}

// Returns bare positions rather than point records, so a clone builds points of its own. Null
// entries are skipped.
std::vector<Vec3> StageEditor::CornersOf(const StageAreaTarget& area) {
  std::vector<Vec3> corners;
  for (const Ref<AreaPointData>& point : Items(area.points)) {
    if (point) corners.push_back(point->pos());
  }
  return corners;
}

Ref<StageAreaTarget> StageEditor::MakeArea(std::vector<Ref<StageAreaTarget>>& list, int id, std::string name,
                                           uint32_t layer, std::span<const Vec3> corners) {
  const Ref<StageAreaTarget> area = StageAreaTarget::CreateTarget(0, id);
  area->name = std::move(name);
  area->layer = layer;
  // The area must exist before its corners, since each point is created with the area's GUID and
  // DataID.
  for (const Vec3& corner : corners) AddPoint(area, corner);
  list.push_back(area);
  return area;
}

// A null list skips only the erase; the points still leave the scene and the area is still
// destroyed.
void StageEditor::RemoveAreaFrom(std::vector<Ref<StageAreaTarget>>* list, const Ref<StageAreaTarget>& area) {
  if (!area) return;
  for (const Ref<AreaPointData>& point : Items(area->points)) RemoveFromScene(point);
  if (list) std::erase(*list, area);
  area->OnDestory();
}

// Null entries are passed over, the first match wins, and an id that isn't found gives nullptr.
Ref<StageAreaTarget> StageEditor::FindArea(std::span<const Ref<StageAreaTarget>> list, int id) {
  for (const Ref<StageAreaTarget>& area : list) {
    if (area && area->DataID() == id) return area;
  }
  return nullptr;
}

Ref<StageAreaTarget> StageEditor::CreateArea(Vec3 pos, uint32_t layer) {
  StageAreaTargetAsset& areas = Require(stage_area_target().Get());
  // Read once, so that the record and its name carry the same id: 7 gives "Area_7".
  const int id = areas.editor_area_id();
  return MakeArea(areas.area_list, id, fmt::format("{0}_{1}", "Area", id), layer, SquareAround(pos));
}

// Takes only the name and corner positions from the source; the layer is Default and stageAreaData
// is not carried over. With id 8, a clone of "Area_7" is named "Area_8_clone_Area_7".
Ref<StageAreaTarget> StageEditor::CloneArea(const Ref<StageAreaTarget>& source) {
  StageAreaTargetAsset& areas = Require(stage_area_target().Get());
  const StageAreaTarget& from = Require(source.Get());
  const int id = areas.editor_area_id();
  return MakeArea(areas.area_list, id, fmt::format("{0}_{1}", "Area", id) + "_clone_" + from.name, Default,
                  CornersOf(from));
}

void StageEditor::RemoveArea(const Ref<StageAreaTarget>& area) {
  const Ref<StageAreaTargetAsset> areas = stage_area_target();
  RemoveAreaFrom(areas ? &areas->area_list : nullptr, area);
}

Ref<StageAreaTarget> StageEditor::GetArea(int id) const {
  const Ref<StageAreaTargetAsset> areas = stage_area_target();
  return areas ? FindArea(areas->area_list, id) : nullptr;
}

// Registers the new point with the scene but doesn't put it in area->points; both AddPoint
// overloads do that themselves.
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

// Splits the side that starts at index by inserting its midpoint, and returns the new point's
// index, or -1 if there is no area or no points. A negative index means the closing side and a
// large one wraps. With 4 points, -1 splits the side from 3 to 0 and returns 4, while 5 splits the
// side from 1 to 2 and returns 2.
int StageEditor::AddPoint(const Ref<StageAreaTarget>& area, int index) {
  if (!area || Items(area->points).empty()) return -1;
  const int n = area->PointCount();
  const int i = index < 0 ? n - 1 : index % n;
  const int j = (i + 1) % n;
  const std::vector<Ref<AreaPointData>>& old = *area->points;
  const Vec3 middle = (old[i]->pos() + old[j]->pos()) * 0.5f;
  std::vector<Ref<AreaPointData>> points = old;
  points.insert(points.begin() + i + 1, CreateAreaPoint(middle, area));
  area->points = std::move(points);
  return i + 1;
}

void StageEditor::RemoveAreaPoint(const Ref<StageAreaTarget>& area, const Ref<AreaPointData>& point) {
  // A point whose parent is another area is ignored, so it can't be taken out of the scene through
  // the wrong area.
  if (!area || !point || point->ParentGUID() != area->GUID()) return;
  RemoveFromScene(point);
  std::vector<Ref<AreaPointData>> points(Items(area->points).begin(), Items(area->points).end());
  std::erase(points, point);
  area->points = std::move(points);
  point->OnDestory();
}

void StageEditor::RemoveAreaPoint(const Ref<StageAreaTarget>& area, int pointIndex) {
  if (!area || pointIndex < 0 || pointIndex >= area->PointCount()) return;
  const Ref<AreaPointData> point = (*area->points)[pointIndex];  // the list is replaced
  RemoveAreaPoint(area, point);
}

// True while at least one of the seven lists is empty, and false once all of them have entries. An
// area without stageAreaData also gives false.
bool StageEditor::CanCreateAreaData(const Ref<StageAreaTarget>& area) const {
  if (!area || !area->stageAreaData) return false;
  const StageAreaData& data = *area->stageAreaData;
  // The lists are values, which a stored file or a script that leaves one out makes empty: none is ever missing, and
  // so the garbled-data error ("区域数据错乱") has no case here.
  return data.bgms.empty() || data.weathers.empty() || data.resurrects.empty() || data.strongholds.empty() ||
         data.functions.empty() || data.pks.empty() || data.sounds.empty();
}

// Dereferences _sceneData unchecked, so the caller must test it first, as DrawAreaGizmos does.
void StageEditor::DrawOutline(const StageAreaTarget& area, int selected, bool dragging, Vec3 dragPos) const {
  using namespace outline_gizmos;
  const SceneData& data = *_sceneData;
  const std::span<const Ref<AreaPointData>> points = Items(area.points);
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    // The modulo joins the last point back to the first, closing the outline.
    const Vec3 a = OnGround(data, points[i]->pos()), b = OnGround(data, points[(i + 1) % n]->pos());
    Marker(a, i == selected ? kYellow : kGreen);
    TripleLine(a, b, kGreen);
  }
  if (!dragging || n == 0) return;
  // The neighbours may fall outside 0 to n - 1, for instance -1 when the first point is selected,
  // so they are fetched through GetPointSafe instead of by indexing.
  const Vec3 before = OnGround(data, StageAreaUtil::GetPointSafe(&area, selected - 1));
  const Vec3 after = OnGround(data, StageAreaUtil::GetPointSafe(&area, selected + 1));
  // The preview turns red when CheckCross reports a crossing for the dragged position. It is drawn
  // faintly over the outline, which still shows the stored points.
  Color color = StageAreaUtil::CheckCross(&area, selected, dragPos) ? kRed : kYellow;
  color.a *= 0.33f;
  Marker(dragPos, color);
  TripleLine(before, dragPos, color);
  TripleLine(dragPos, after, color);
}

void StageEditor::DrawAreaGizmos() const {
  if (!_sceneData || !DrawArea || !SelArea) return;
  const StageAreaTarget& area = *SelArea;
  DrawOutline(area, PointIndex, AreaDraging, AreaDragPos);
  const std::span<const Ref<AreaPointData>> points = Items(area.points);
  constexpr Color red = kRed;
  if (area.stageAreaData && !area.stageAreaData->resurrects.empty()) {
    // Only the first resurrect entry is drawn, and the empty test above is what makes front()
    // valid.
    const AreaBaseData::AreaResurrect& resurrect = area.stageAreaData->resurrects.front();
    const Vec3 graveyard(resurrect.graveyard_pos.x, resurrect.graveyard_pos.y, resurrect.graveyard_pos.z);
    const Vec3 player(resurrect.player_pos.x, resurrect.player_pos.y, resurrect.player_pos.z);
    GizmosHelper::DrawSphere(graveyard, 1, red);
    GizmosHelper::DrawCube(player, kOne, red);
    GizmosHelper::DrawLine(graveyard, player, red);
    const Color half{0.5f, 0, 0, 0.5f};
    // Fainter lines tie the graveyard to each corner, at the stored position rather than the
    // OnGround one used for the outline.
    for (const Ref<AreaPointData>& point : points) GizmosHelper::DrawLine(graveyard, point->pos(), half);
  }
}

}  // namespace quorvel
