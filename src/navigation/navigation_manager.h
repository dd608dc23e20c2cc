#pragma once

#include "engine/base/lifetime/event.h"
#include "foundation/singleton.h"
#include "navigation/area_routes.h"
#include "navigation/chunks/chunked_navigation.h"
#include "navigation/stage_grid/graph_map.h"

namespace quorvel {
class SceneData;
}

namespace quorvel::nav {

/// The one way to find paths on the loaded stage: its chunked navigation, from its file or else built from its cells;
/// the routes between its island areas; a grid search with a time limit for short paths; and far paths. The stage
/// manager calls `LoadData` once a stage is built and `UnloadData` as it goes. Main thread only.
///
/// Without a loaded stage a cell counts as blocked and there are no paths.
class NavigationManager : public Singleton<NavigationManager> {
 public:
  /// Off: `UseChunkedNav` is false and the guide line does nothing; loading goes on.
  static inline bool CHUNKED_NAV_ENABLE = true;
  /// The stage's chunked navigation file, {0} being the stage id.
  static inline std::string CHUNKED_NAV_FILE = "chunked_nav_combined_{0}.fb";
  /// `GetCellPos` stands on the water.
  static inline bool MODFIY_TAG_2019_12_12 = true;
  /// Cells beyond which a path counts as far.
  static constexpr int LONG_PATH_FINDING_BORDER = 30;
  /// The island routes of every stage, read on the first `LoadData` and kept for the run.
  static constexpr const char* ROUTE_FILE = "island_route_config/island_route_config.json";
  /// Past this weight two areas are not linked.
  static constexpr int INFINITY_WEIGHT = 1000;

  using RoutePoint = AreaRouteJsonData::RoutePoint;

  // Stages

  /// Logs a failure, and keeps what it loaded before it.
  void LoadData(int stageID);
  /// Drops the chunks and the stepped far path; the navigation object stays for the next stage.
  void UnloadData();
  /// `CHUNKED_NAV_FILE` for the stage, and its full path in the game's resource folder.
  static std::string GetChunkedNavFile(int stageID);
  static std::string GetChunkedNavPath(int stageID);
  bool UseChunkedNav() const { return CHUNKED_NAV_ENABLE && _chunkedNav; }
  /// Made by the first `LoadData` and reused for every later stage; none before.
  const Ref<ChunkedNavigation>& ChunkedNav() const { return _chunkedNav; }

  // Cells

  /// The centre, raised by the block and, while `MODFIY_TAG_2019_12_12` holds, by the water.
  Vec3 GetCellPos(int cellIndex) const;
  /// The same for the cell under a world point.
  Vec3 GetCellPos(float x, float z) const;
  /// True without a stage or its navigation.
  bool IsPosBlocked(float x, float z) const;
  /// The centre of the nearest free cell; false and the zero vector when there is none near.
  bool GetNearCellNotBlocked(float x, float z, float otherX, float otherZ, Vec3& position) const;
  /// The chunked navigation's layer ways between the cells of two world points; none without it.
  LayerWays GetLayerWays(Vec3 start, Vec3 end);
  /// Called with the cells of both ends before each `GetLayerWays`.
  Callback<void(uint32_t, uint32_t, uint32_t, uint32_t)> onGetLayerWays;

  // Paths. Masks are accepted and not used.

  /// Over the stage's cells, within `timeLimit` milliseconds; empty when there is none. A point off the stage counts
  /// from its nearest border cell.
  std::vector<Vec3> GetPath(Vec3 start, Vec3 end, int masks = 0, float timeLimit = 100) const;
  /// The form by cells finds nothing: it has no stations to go by.
  std::vector<Ref<INode>> GetPath(int fromX, int fromZ, int toX, int toZ, int masks, float timeLimit = kInfinity) const;
  /// The whole chunked path, as cell centres.
  std::vector<Vec3> GetPathFar(Vec3 start, Vec3 end, int masks = 0);
  /// Towards the exit of the start's island area when the end lies in another one, and thinned to a few points;
  /// `complete` says whether it leads to the end itself.
  std::vector<Vec3> GetPathFarForMap(Vec3 start, Vec3 end, bool& complete, int masks = 0);
  /// Starts the same search in steps, or goes on with it when it has the same cells.
  void GetPathFarForMapASync(Vec3 start, Vec3 end, bool& complete, int masks = 0);
  /// True when the stepped search has finished, or there is none.
  bool PathForMapStep();
  /// What it has found so far, thinned; none without one.
  std::optional<std::vector<Vec3>> GetPathForMap() const;
  /// One step of the stepped search, begun afresh unless it already runs between the same cells; nothing without a
  /// stage or its navigation.
  void CreatePathFarForMapJob(Vec3 start, Vec3 end, int masks = 0);
  /// The path over the stations; there are none, so it logs that and finds nothing.
  std::vector<Ref<INode>> GetPathFar(int fromX, int fromZ, int toX, int toZ, int masks, float timeLimit = kInfinity);
  /// The nearest station that a cell path reaches, appending that path; none, as the stage has no stations.
  const PathStationData* GetCloseStations(int x, int z, bool isToStation, std::vector<Ref<INode>>& path) const;
  /// The station ids from the second station back to the first.
  std::vector<int> GetPathInGraphMap(const PathStationData& from, const PathStationData& to) const;
  /// None for an id that is not a station.
  const PathStationData* GetStationById(int id) const;
  /// Whether the cells lie more than `LONG_PATH_FINDING_BORDER` cells apart.
  bool IsFarPathFinding(int fromX, int fromZ, int toX, int toZ) const;
  /// A cell index as its column and row; 0, 0 without a stage.
  void Index2XZ(int index, int& x, int& z) const;
  /// The list reversed; none stays none.
  template <class T>
  static std::optional<std::vector<T>> InverseList(const std::optional<std::vector<T>>& list) {
    return list ? std::optional(std::vector<T>(list->rbegin(), list->rend())) : std::nullopt;
  }
  /// About ten of the points, the first one always.
  static std::vector<Vec3> ThinForMap(const std::vector<Vec3>& points);

  // Island areas

  /// Reads `ROUTE_FILE` once, when it exists.
  void _LoadAreaRouteJson();
  /// Builds the route tables of the stage's island areas; keeps the earlier ones when the file has no entry for it.
  void _LoadAreaRouteData(int stageID);
  /// -1 for a point outside every listed area.
  void PositionAreaPair(Vec3 start, Vec3 end, int& startArea, int& endArea) const;
  /// The areas' indexes from one to the other; none for one area, or one that is not listed.
  std::optional<std::vector<int>> AreaDijkstra(int startAreaID, int endAreaID) const;
  /// The indexes from `start` to `end` over the link weights, `infinity` meaning no link; the route does not end
  /// at `end` when that cannot be reached. Throws for an index outside the table.
  static std::vector<int> Dijkstra(const SquareTable<int>& weights, int count, int start, int end,
                                   int infinity = INFINITY_WEIGHT);
  /// The exit of a link, or none, logged, for a link listed without one or indexes outside the tables: the guides
  /// then keep the real end.
  std::optional<Vec3> ExitPosition(int from, int to) const;
  /// Empty for a link listed without text; none for one not listed, or indexes outside the tables.
  std::optional<std::string> GetAreaConnectInfo(int from, int to) const;
  /// The stage's route area ids, in file order.
  const std::vector<int>& AreaIds() const { return _areaIds; }
  /// The route file's entries; none before it has been read.
  const std::optional<std::vector<AreaRouteJsonData::Data>>* AreaRouteDatas() const {
    return _areaRouteJson ? &_areaRouteJson->data : nullptr;
  }

  /// The stepped far search in progress; none before the first.
  const Ref<FindPathMapContext>& findPathMapContext() const { return _findPathMapContext; }

 private:
  /// Both indexes lie inside the route tables.
  bool HasLink(int from, int to) const;
  static Ref<SceneData> Stage();
  int GetCellIX(float x) const;
  int GetCellIZ(float z) const;
  void FillChunks(const SceneData& stage);
  std::vector<Vec3> CellCentres(const std::vector<Cell>& cells) const;
  /// Replaces the end by the exit of the start's area when the route leaves it.
  void RouteExit(Vec3 start, Vec3& end, bool& complete) const;

  std::optional<AreaRouteJsonData> _areaRouteJson;
  SquareTable<int> _graph;
  SquareTable<std::optional<RoutePoint>> _exitPositions;
  SquareTable<std::optional<std::string>> _connectInfos;
  std::vector<int> _areaIds;
  Ref<ChunkedNavigation> _chunkedNav;
  Ref<FindPathMapContext> _findPathMapContext;
  /// The stations of the stage; none are kept.
  std::vector<Ref<PathStationData>> _stations;
};

void DescribeNavigationManager(reflect::Registry& types);

}  // namespace quorvel::nav
