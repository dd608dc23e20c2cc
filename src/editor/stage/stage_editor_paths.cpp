// The stage editor's paths: patrol and travel routes as ordered lists of points on the ground.
#include <cmath>

#include "editor/stage/stage_editor.h"
#include "editor/view/outline_gizmos.h"
#include "foundation/console.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel {

namespace {

// Creates routes, edits their points and draws the selected one. The editing methods don't change
// a route's point list in place: they copy it with PointsOf, alter the copy and assign it back.
// New points come from CreatePathPoint, which registers them with the scene but leaves the list to
// its caller, so RemovePathPoint has to undo both. sel_stage_path and sel_stage_path_point hold
// the selection that CreateStagePathTarget sets and that GetPoint and the drawing read.
std::vector<Ref<PathPointData>> PointsOf(const StagePathTarget& path) {
  return {Items(path.points).begin(), Items(path.points).end()};
}

}  // namespace

Ref<StagePathTarget> StageEditor::CreateStagePathTarget(StagePathTarget::PathType path_type) {
  const Ref<StagePathTargetAsset> asset = stage_path_asset();
  // The asset supplies the id and holds the route, so it is demanded before anything is created.
  Require(asset.Get());
  const Ref<StagePathTarget> path = StagePathTarget::CreateTarget(0, asset->editor_path_id());
  path->name = fmt::format("<Path-{0}>", path->DataID());
  path->path_type = path_type;
  asset->path_list.push_back(path);
  sel_stage_path = path;
  // A point of the previously selected route would not be found in the new one, so the point
  // selection is dropped with it.
  sel_stage_path_point = nullptr;
  return path;
}

void StageEditor::RemoveStagePathTarget(const Ref<StagePathTarget>& stage_path) {
  if (!stage_path) return;
  // With no asset loaded the erase is skipped, but the route is still destroyed below.
  if (const Ref<StagePathTargetAsset> asset = stage_path_asset()) std::erase(asset->path_list, stage_path);
  stage_path->OnDestory();
}

// Makes a point owned by the route through its GUID, the link that RemovePathPoint checks later.
// The route must not be null.
Ref<PathPointData> StageEditor::CreatePathPoint(Vec3 pos, const Ref<StagePathTarget>& stage_path) {
  const StagePathTarget& path = Require(stage_path.Get());
  const Ref<PathPointData> point = PathPointData::CreateTarget(path.GUID(), 0);
  // The height in pos is ignored: (3, 99, 8) over terrain of height 5 is stored as (3, 5, 8), and
  // as (3, 0, 8) when no scene data is loaded.
  point->SetPos(Vec3(pos.x, _sceneData ? _sceneData->GetTerrainHeight(pos.x, pos.z) : 0.0f, pos.z));
  point->SetRot(kZero);
  point->SetScale(kZero);
  point->SetData(PathPointData::str_PATHID, path.DataID());
  GameScene::Instance().AddEditData(point, true);
  return point;
}

void StageEditor::AddPathPoint(const Ref<StagePathTarget>& stage_path, Vec3 pos) {
  if (!stage_path) return;
  std::vector<Ref<PathPointData>> points = PointsOf(*stage_path);
  points.push_back(CreatePathPoint(pos, stage_path));
  stage_path->points = std::move(points);
}

// Inserts a point halfway between path_data and its successor and returns it, or null when the
// route is null or has no points to measure between.
Ref<PathPointData> StageEditor::AddPathPoint(const Ref<StagePathTarget>& stage_path,
                                             const Ref<PathPointData>& path_data) {
  if (!stage_path || Items(stage_path->points).empty()) return nullptr;
  std::vector<Ref<PathPointData>> points = PointsOf(*stage_path);
  const int n = static_cast<int>(points.size());
  int a = GetPointIndex(stage_path, path_data);
  // A null point, or one that isn't in this route, counts as the last point.
  if (a < 0) a = n - 1;
  // The modulo pairs the last point with the first: with three points and a = 2, the middle lies
  // between points 2 and 0 and the new point is inserted at index 3, the end. CreatePathPoint then
  // replaces the averaged height.
  const Vec3 middle = (points[a]->pos() + points[(a + 1) % n]->pos()) * 0.5f;
  const Ref<PathPointData> point = CreatePathPoint(middle, stage_path);
  points.insert(points.begin() + a + 1, point);
  stage_path->points = std::move(points);
  return point;
}

void StageEditor::RemovePathPoint(const Ref<StagePathTarget>& stage_path, const Ref<PathPointData>& path_point_data) {
  // A point whose parent is another route is left untouched, in the scene as well as in its list.
  if (!stage_path || !path_point_data || path_point_data->ParentGUID() != stage_path->GUID()) return;
  RemoveFromScene(path_point_data);
  std::vector<Ref<PathPointData>> points = PointsOf(*stage_path);
  std::erase(points, path_point_data);
  stage_path->points = std::move(points);
  // Comes last, once neither the scene call nor the route's list needs the point any more.
  path_point_data->OnDestory();
}

// Matches by GUID rather than by reference, skips null entries, and gives -1 when the route, its
// list or the point is missing.
int StageEditor::GetPointIndex(const Ref<StagePathTarget>& stage_path, const Ref<PathPointData>& path_data) {
  if (!stage_path || !path_data || !stage_path->points) return -1;
  const std::vector<Ref<PathPointData>>& points = *stage_path->points;
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i] && points[i]->GUID() == path_data->GUID()) return static_cast<int>(i);
  }
  return -1;
}

// Looks up a point of the selected route. pos is written only when the result is true, so callers
// must test that first.
bool StageEditor::GetPoint(int index, Vec3& pos) const {
  if (!sel_stage_path) return false;
  const std::span<const Ref<PathPointData>> points = Items(sel_stage_path->points);
  const int n = static_cast<int>(points.size());
  if (n == 0) return false;  // a loop of no points has nothing to wrap onto
  if (sel_stage_path->path_type == StagePathTarget::PathType::LOOP) {
    // On a loop of four points, 4 wraps to 0 and -1 goes to 3. Any other negative index also lands
    // on the last point, so this suits single steps backwards.
    index = index < 0 ? n - 1 : index % n;
  } else if (index < 0 || index >= n) {
    return false;
  }
  if (index < 0 || !points[index]) return false;
  pos = points[index]->pos();
  return true;
}

void StageEditor::DrawStagePathGizmos() const {
  using namespace outline_gizmos;
  if (!_sceneData || !DrawStagePath || !sel_stage_path) return;
  const SceneData& data = *_sceneData;
  const StagePathTarget& path = *sel_stage_path;
  constexpr float longest = 40;
  // Length is measured on the ground plane, so a steep segment from (0, 0, 0) to (30, 100, 0)
  // counts as 30 and stays green.
  const auto flatLength = [](Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); };
  const std::span<const Ref<PathPointData>> points = Items(path.points);
  const int n = static_cast<int>(points.size());
  const bool loop = path.path_type == StagePathTarget::PathType::LOOP;
  for (int i = 0; i < n; ++i) {
    const bool selected = sel_stage_path_point && points[i]->GUID() == sel_stage_path_point->GUID();
    const Vec3 a = OnGround(data, points[i]->pos());
    Marker(a, selected ? kYellow : kGreen);
    const bool last = i == n - 1;
    // Leaves out segments that don't exist: a lone point has none, a second line between two
    // points would retrace the first, and an open route stops at its last point.
    if (n == 1 || (n == 2 && last) || (!loop && last)) continue;
    const Vec3 b = OnGround(data, points[last ? 0 : i + 1]->pos());
    TripleLine(a, b, flatLength(a, b) < longest ? kGreen : kRed);
  }
  if (!PathDraging) return;
  const int index = GetPointIndex(sel_stage_path, sel_stage_path_point);
  if (index < 0) return;
  Vec3 before, after;
  // At either end of an open route one lookup fails, so just one line follows the drag. On a loop,
  // dragging point 0 finds the last point as its predecessor.
  const bool hasBefore = GetPoint(index - 1, before), hasAfter = GetPoint(index + 1, after);
  Marker(PathDragPos, kYellow);
  const auto dragLine = [&](Vec3 a, Vec3 b) { TripleLine(a, b, flatLength(a, b) > longest ? kRed : kGreen); };
  if (hasBefore) dragLine(OnGround(data, before), PathDragPos);
  if (hasAfter) dragLine(PathDragPos, OnGround(data, after));
}

}  // namespace quorvel
