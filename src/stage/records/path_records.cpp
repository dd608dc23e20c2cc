/*
 * Copies, checks and describes the paths of a stage and the navigation data beside them. An edited
 * asset takes duplicates of the paths, whose points are duplicated in turn, while navigation data
 * is shared between copies. The descriptions tie each stored name to its field.
 */
#include "stage/records/path_records.h"

#include "engine/base/log.h"
#include "stage/records/describe_records.h"

namespace quorvel {

// The fields already hold the copied values; storing each again under its key sends it the way of
// an ordinary edit.
void PathPointData::FinishCopy(Copying) {
  SetData(str_PATHID, path_id);
  SetData(str_ISREST, is_rest);
  SetData(str_INTERVAL, interval);
}

void StagePathTarget::OnDestory() {
  points.reset();
  EditorData::OnDestory();
}

// True means that a path has no group, and an empty list passes. The loop goes on after a hit, so
// group ids 3, -1, -1 log two errors.
bool StagePathTargetAsset::CheckData() {
  bool hasError = false;
  for (const Ref<StagePathTarget>& path : path_list) {
    if (path->group_id != -1) continue;
    Log::Error("保存路点错误没有设置组id");
    hasError = true;
  }
  return hasError;
}

void StagePathTargetAsset::Take(const EditorAssetBase& base_asste, Copying how) {
  const auto* from = dynamic_cast<const StagePathTargetAsset*>(&base_asste);
  // A source of another class casts to null and leaves this asset as it was.
  if (!from) return;
  path_list = Duplicates(from->path_list, how);
  // The counter travels with the paths, so numbering goes on from the source: after 7 there, the
  // copy hands out 8.
  _editor_path_id = from->_editor_path_id;
}

// Only the lists are copied: a changed station shows in both assets, an added one does not. Null
// changes nothing.
void PathAsset::CopyFrom(const Ref<PathAsset>& asset) {
  if (!asset) return;
  stations = asset->stations;
  gridNodes = asset->gridNodes;
}

void DescribePathRecords(reflect::Registry& types) {
  using Point = PathPointData;
  DescribeFields<Point>(types, "PathPointData",
                        {{"path_id", &Point::path_id, Point::str_PATHID, LableAttribute("路径id", "id", 1)},
                         {"is_rest", &Point::is_rest, Point::str_ISREST, BoolAttribute("是否为休息点", "is_rest", 2)},
                         {"interval", &Point::interval, Point::str_INTERVAL, IntAttribute("休息时间", "interval", 3)}});
  using Path = StagePathTarget;
  types.Enum<Path::PathType::LOOP, Path::PathType::ONEWAY, Path::PathType::RETURN>("StagePathType");
  DescribeFields<Path>(types, "StagePathTarget",
                       {{"name", &Path::name, {}, StringAttribute("Name", "name", 0)},
                        {"group_id", &Path::group_id, {}, IntAttribute("GroupID", "groupid", 1)},
                        {"path_type", &Path::path_type},
                        {"points", &Path::points}});
  using Paths = StagePathTargetAsset;
  DescribeFields<Paths>(types, "StagePathTargetAsset",
                        {{"editor_path_id", &Paths::_editor_path_id}, {"path_list", &Paths::path_list}});
  using Station = PathStationData;
  DescribeFields<Station>(types, "PathStationData",
                          {{"id", &Station::id},
                           {"x", &Station::x},
                           {"z", &Station::z},
                           {"neighbors", &Station::neighbors},
                           {"costOfNeighbors", &Station::costOfNeighbors}});
  DescribeFields<PathAsset>(types, "PathAsset",
                            {{"stations", &PathAsset::stations}, {"gridNodes", &PathAsset::gridNodes}});
}

}  // namespace quorvel
