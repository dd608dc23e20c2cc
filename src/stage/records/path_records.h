#pragma once

#include "engine/reflect/forward.h"
#include "stage/records/editor_data.h"

namespace quorvel {

struct PathPointData : StageRecord<PathPointData> {
  static constexpr Key str_PATHID = "path_id", str_ISREST = "is_rest", str_INTERVAL = "interval";

  void OnIdentified() { SetNodeID(0); }
  /// A host editor hears the copy as edits.
  void FinishCopy(Copying);

  /// The data id of its path.
  int path_id = 0;
  /// Whether the walker rests here, and for how long.
  bool is_rest = false;
  int interval = 0;
};

struct StagePathTarget : StageRecord<StagePathTarget> {
  enum class PathType { LOOP, ONEWAY, RETURN };

  void FinishCopy(Copying how) {
    if (points) AdoptDuplicates(*points, how);
  }
  void OnDestory() override;

  std::string name;
  /// -1 is unset, which fails the check.
  int group_id = -1;
  PathType path_type = PathType::LOOP;
  OptionalList<Ref<PathPointData>> points;
};

struct StagePathTargetAsset : EditorAssetBase {
  static constexpr std::string_view AREAS_LOWER = "path";

  /// Each call hands out the next number.
  int editor_path_id() { return ++_editor_path_id; }
  bool CheckData() override;

  std::vector<Ref<StagePathTarget>> path_list;

 private:
  friend void DescribePathRecords(reflect::Registry& types);
  void Take(const EditorAssetBase& source, Copying how) override;

  int _editor_path_id = 0;
};

struct PathStationData : Object {
  int id = 0;
  int x = 0, z = 0;
  std::vector<int> neighbors, costOfNeighbors;
};

/// What navigation has worked out for a stage.
struct PathAsset : DataAsset {
  static constexpr std::string_view NAME = "path";

  /// Shares the records.
  void CopyFrom(const Ref<PathAsset>& asset);

  std::vector<Ref<PathStationData>> stations;
  /// Navigation's own records; the stage only keeps them.
  std::vector<Ref<Object>> gridNodes;
};

void DescribePathRecords(reflect::Registry& types);

}  // namespace quorvel
