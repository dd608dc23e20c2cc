/*
 * Answers navigation questions about the current stage in world positions. LoadData readies the
 * chunked navigation, from its file or else from the stage's cells, and then the route tables
 * between island areas. Queries turn positions into cells, ask the chunked navigation or a grid
 * search, and turn the cells back into points. Map paths may first be cut to an exit of the
 * start's island area, and can run in steps through a search context that the calls share.
 * UnloadData drops that context together with the chunk data.
 */
#include "navigation/navigation_manager.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/bitmap.h"
#include "engine/scene/engine.h"
#include "foundation/console.h"
#include "foundation/path_tools.h"
#include "foundation/persistence/persistence.h"
#include "navigation/chunks/texture_builder.h"
#include "navigation/navigation_helper.h"
#include "navigation/stage_grid/grid_map.h"
#include "resources/resource_manager.h"
#include "scene/game_scene.h"
#include "stage/records/area_records.h"
#include "stage/records/path_records.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"
#include "stage/water_levels.h"

namespace quorvel::nav {
namespace {

void Marker(std::string_view text) { Log::Info("StageManager._onLoaded:{}", text); }

}  // namespace

// Null while no game scene exists, so the result has to be tested before its cells are read.
Ref<SceneData> NavigationManager::Stage() { return GameScene::HasInstance() ? GameScene::CurrentData() : nullptr; }

// Rounds down, not towards zero: with cells 1 wide, -0.5 lies in cell -1 and not in cell 0.
int NavigationManager::GetCellIX(float x) const { return FloorToInt(x / StageManager::Instance().getCellSize()); }

int NavigationManager::GetCellIZ(float z) const {
  const Ref<SceneData> stage = Stage();
  return FloorToInt(z / (stage ? stage->Data().CellSize.z : 1.0f));
}

// Stages

void NavigationManager::LoadData(int stageID) {
  Guarded([&] {
    Marker("Begin.NavigationManagerLoadData()");
    // Made once and reused by later stages, since UnloadData releases the contents but keeps the
    // object.
    if (!_chunkedNav) _chunkedNav = MakeRef<ChunkedNavigation>();
    const std::string path = GetChunkedNavPath(stageID);
    const Ref<SceneData> stage = Stage();
    if (!stage) Fail<NullFailure>("the scene has no stage to navigate");
    const AssetDataBase& cells = stage->Data();
    Marker("Begin.NavigationManager.Init()");
    const bool isFromFile = _chunkedNav->Init(cells.xCount, cells.zCount, CHUNK_SIZE, path);
    Marker("End.NavigationManager.Init()");
    // Init reports whether the file supplied the data. If not, the chunks are computed from the
    // stage's cells, and the error is logged in the editor only.
    if (!isFromFile) {
      if (Engine::IsEditor()) Log::Error("加载寻路数据失败  {}", stageID);
      FillChunks(*stage);
    }
    _LoadAreaRouteData(stageID);
  });
}

// Init must have run on `_chunkedNav` first, as it has in LoadData. Rgb24 gives the three channels
// that FillNavDataTexture demands, and the picture has one pixel for each cell.
void NavigationManager::FillChunks(const SceneData& stage) {
  Marker("Begin.NavigationManager.New Texture2D()");
  Bitmap texture(stage.Data().xCount, stage.Data().zCount, PixelFormat::Rgb24);
  Marker("End.NavigationManager.New Texture2D()");
  NavigationHelper::FillNavDataTexture(&stage, texture);
  Marker("End.NavigationManager.FillNavDataTexture()");
  ChunkedNavigationHelper::CreateFromTexture(*_chunkedNav, texture, NavigationHelper::DEFAULT_PASS_SETP);
}

void NavigationManager::UnloadData() {
  if (_chunkedNav) _chunkedNav->Release();
  // A stepped search would go on over cells that have gone.
  _findPathMapContext = nullptr;
}

std::string NavigationManager::GetChunkedNavFile(int stageID) {
  // The pattern is read at run time, so fmt cannot check it while compiling; a malformed one
  // throws fmt::format_error here.
  return fmt::format(fmt::runtime(CHUNKED_NAV_FILE), stageID);
}

std::string NavigationManager::GetChunkedNavPath(int stageID) {
  const std::string folder = PathTools::Combine(PathTools::GameDataPath(), "resource", true);
  return ResourceManager2::GetRealFileFullPath(fmt::format("{}/{}", folder, GetChunkedNavFile(stageID)));
}

// Cells

Vec3 NavigationManager::GetCellPos(int cellIndex) const {
  const Ref<SceneData> stage = Stage();
  if (!stage) return kZero;
  Vec3 position = stage->GetCellCenter(cellIndex);
  // Blocks count in steps of CellHeight: 3 blocks of 0.5 raise the point by 1.5. The water's
  // height comes on top while the flag is set.
  position.y += stage->GetBlock(cellIndex) * stage->Data().CellHeight;
  if (MODFIY_TAG_2019_12_12) position.y += WaterLevels::GetWaterRealHeight(cellIndex);
  return position;
}

Vec3 NavigationManager::GetCellPos(float x, float z) const {
  const Ref<SceneData> stage = Stage();
  return stage ? GetCellPos(stage->PosToIndex({x, 0, z})) : kZero;
}

bool NavigationManager::IsPosBlocked(float x, float z) const {
  // With no stage or no chunked navigation, everything counts as blocked.
  if (!Stage() || !_chunkedNav) return true;
  return _chunkedNav->IsCellBlocked(static_cast<uint32_t>(GetCellIX(x)), static_cast<uint32_t>(GetCellIZ(z)));
}

bool NavigationManager::GetNearCellNotBlocked(float x, float z, float otherX, float otherZ, Vec3& position) const {
  // Cleared first, so a false result comes with the zero vector.
  position = kZero;
  const Ref<SceneData> stage = Stage();
  if (!stage || !_chunkedNav) return false;
  Vec2 found;
  const auto cell = [](int value) { return static_cast<uint32_t>(value); };
  if (!_chunkedNav->GetNearCellNotBlocked(cell(GetCellIX(x)), cell(GetCellIZ(z)), cell(GetCellIX(otherX)),
                                          cell(GetCellIZ(otherZ)), found)) {
    return false;
  }
  // The search answers with cell numbers held in a Vec2, which still have to become a world
  // position.
  position = StageManager::Instance().getCellPosXZ(ToInt(found.x), ToInt(found.y));
  return true;
}

LayerWays NavigationManager::GetLayerWays(Vec3 start, Vec3 end) {
  if (!_chunkedNav) return std::nullopt;
  const auto sx = static_cast<uint32_t>(GetCellIX(start.x)), sz = static_cast<uint32_t>(GetCellIZ(start.z));
  const auto ex = static_cast<uint32_t>(GetCellIX(end.x)), ez = static_cast<uint32_t>(GetCellIZ(end.z));
  // The hook hears the cells before the search, and so also when no way is found.
  if (onGetLayerWays) onGetLayerWays(sx, sz, ex, ez);
  return _chunkedNav->GetLayerWays(sx, sz, ex, ez);
}

// Paths

std::vector<Vec3> NavigationManager::GetPath(Vec3 start, Vec3 end, int, float timeLimit) const {
  std::vector<Vec3> points;
  const Ref<SceneData> stage = Stage();
  if (!stage) return points;
  const int width = stage->Data().xCount, depth = stage->Data().zCount;
  // The clamp below needs an upper bound of at least 0, and the rows are found by dividing by
  // `width`.
  if (width <= 0 || depth <= 0) return points;
  // A point off the stage stands at the border cell nearest to it: its own index would name a cell of another row,
  // or none, over which the search would wander.
  const auto cellOf = [&](Vec3 point) {
    // With 100 cells a row, x = 130 in row 2 becomes 99 + 2 * 100 = 299; unclamped, 330 would be
    // cell 30 of row 3.
    return Clamp(GetCellIX(point.x), 0, width - 1) + Clamp(GetCellIZ(point.z), 0, depth - 1) * width;
  };
  GridMap map(false, stage);
  MapQuery query(map);
  std::vector<INode*> nodes;
  GridNode& from = map.GetNode(cellOf(start));
  GridNode& to = map.GetNode(cellOf(end));
  query.GetPath(from, to, nodes, timeLimit);
  // The query lists the nodes from the end back to the start, so they are read in reverse. They
  // are bare pointers and the map lives for this call alone, so only positions leave the function.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    const int x = (*node)->Index() % width, z = (*node)->Index() / width;
    Vec3 centre = stage->GetCellCenter(x, z);
    centre.y += stage->GetBlock(x, z) * stage->Data().CellHeight;
    points.push_back(centre);
  }
  // The path closes on the exact x and z asked for, at the height of the last cell; the y of `end`
  // is not used. An empty path gets no point, so empty still means that no way was found.
  if (!points.empty()) points.emplace_back(end.x, points.back().y, end.z);
  return points;
}

std::vector<Ref<INode>> NavigationManager::GetPath(int, int, int, int, int, float) const { return {}; }

// Callers must have checked `_chunkedNav`, which is used here without a test. No block or water
// height is added to the centres, unlike in GetCellPos.
std::vector<Vec3> NavigationManager::CellCentres(const std::vector<Cell>& cells) const {
  std::vector<Vec3> points;
  const Ref<SceneData> stage = Stage();
  if (!stage) return points;
  points.reserve(cells.size());
  for (const Cell& cell : cells) {
    points.push_back(stage->GetCellCenter(static_cast<int>(_chunkedNav->CellIDToCellX(cell.cellID)),
                                          static_cast<int>(_chunkedNav->CellIDToCellZ(cell.cellID))));
  }
  return points;
}

std::vector<Vec3> NavigationManager::GetPathFar(Vec3 start, Vec3 end, int) {
  if (!_chunkedNav || !Stage()) return {};
  const auto cell = [](int value) { return static_cast<uint32_t>(value); };
  return CellCentres(_chunkedNav->FindPathSync2(cell(GetCellIX(start.x)), cell(GetCellIZ(start.z)),
                                                cell(GetCellIX(end.x)), cell(GetCellIZ(end.z))));
}

std::vector<Vec3> NavigationManager::ThinForMap(const std::vector<Vec3>& points) {
  if (points.empty()) return {};
  const auto count = static_cast<int64_t>(points.size());
  // `n` is a tenth of the count, rounded up and held between 1 and 10, so it never exceeds the
  // count and the step is at least 1. For 95 points n = 10 and step = 9, which takes 0, 9 and so
  // on to 90: eleven points. The path's last point stays only if a step lands on it.
  const int64_t n = Clamp<int64_t>((count + 9) / 10, 1, 10);
  const int64_t step = count / n;
  std::vector<Vec3> thinned;
  for (int64_t at = 0; at < count; at += step) thinned.push_back(points[at]);
  return thinned;
}

// Replaces a target in another island area by the exit towards the next area on the way.
// `complete` is true if both points lie in one area or either lies in no listed area. Otherwise it
// is false, even if no route or exit is found and `end` stays as given.
void NavigationManager::RouteExit(Vec3 start, Vec3& end, bool& complete) const {
  complete = true;
  int startArea = -1, endArea = -1;
  PositionAreaPair(start, end, startArea, endArea);
  if (startArea == endArea || startArea < 0 || endArea < 0) return;
  // The route holds positions in the area list, not area ids, which is what ExitPosition takes. A
  // lone entry has no next area to leave for.
  if (const auto route = AreaDijkstra(startArea, endArea); route && route->size() >= 2) {
    if (const std::optional<Vec3> exit = ExitPosition((*route)[0], (*route)[1])) end = *exit;
  }
  complete = false;
}

std::vector<Vec3> NavigationManager::GetPathFarForMap(Vec3 start, Vec3 end, bool& complete, int masks) {
  RouteExit(start, end, complete);
  return ThinForMap(GetPathFar(start, end, masks));
}

// `complete` is set at once, before there is a path: it says whether the path leads to the target
// itself, not whether the search is done. PathForMapStep carries the search on, and GetPathForMap
// reads its cells.
void NavigationManager::GetPathFarForMapASync(Vec3 start, Vec3 end, bool& complete, int masks) {
  RouteExit(start, end, complete);
  CreatePathFarForMapJob(start, end, masks);
}

void NavigationManager::CreatePathFarForMapJob(Vec3 start, Vec3 end, int) {
  if (!_chunkedNav || !Stage()) return;
  const auto sx = static_cast<uint32_t>(GetCellIX(start.x)), sz = static_cast<uint32_t>(GetCellIZ(start.z));
  const auto ex = static_cast<uint32_t>(GetCellIX(end.x)), ez = static_cast<uint32_t>(GetCellIZ(end.z));
  // Asking again for the same four cells goes on with the running search, so a move within one
  // cell loses no progress. Any other cell starts a new one.
  if (!_findPathMapContext || !_findPathMapContext->Same(sx, sz, ex, ez)) {
    _findPathMapContext = _chunkedNav->CreateFindPathMapContext(sx, sz, ex, ez);
  }
  _chunkedNav->FindPathForMapStep(_findPathMapContext);
}

bool NavigationManager::PathForMapStep() {
  // True also without a navigation or a search, so a caller that steps until true comes to an end.
  return !_chunkedNav || !_findPathMapContext || _chunkedNav->FindPathForMapStep(_findPathMapContext);
}

std::optional<std::vector<Vec3>> NavigationManager::GetPathForMap() const {
  if (!_chunkedNav || !_findPathMapContext) return std::nullopt;
  // Reads the cells that the context holds now, without asking whether the search is over. An
  // empty list therefore differs from nullopt, which stands for no navigation or no search.
  return ThinForMap(CellCentres(_findPathMapContext->getPathMapCells));
}

// Stations

std::vector<Ref<INode>> NavigationManager::GetPathFar(int fromX, int fromZ, int toX, int toZ, int masks, float) {
  std::vector<Ref<INode>> path;
  const PathStationData* first = GetCloseStations(fromX, fromZ, true, path);
  if (!first) {
    Console::WriteLine("GetPathFar() can't find station for start point.");
    return path;
  }
  // Collected apart, because it is found before the middle part but belongs behind it.
  std::vector<Ref<INode>> endPart;
  const PathStationData* last = GetCloseStations(toX, toZ, false, endPart);
  if (!last) {
    Console::WriteLine("GetPathFar() can't find station for end point.");
    return path;
  }
  std::vector<int> graph = GetPathInGraphMap(*first, *last);
  if (graph.empty()) {
    Console::WriteLine("GetPathFar() can't find path between start_station and end_station");
    path.clear();
    return path;
  }
  std::reverse(graph.begin(), graph.end());
  std::vector<Ref<INode>> middle;
  for (size_t i = 1; i < graph.size(); ++i) {
    const PathStationData* a = GetStationById(graph[i - 1]);
    const PathStationData* b = GetStationById(graph[i]);
    const std::vector<Ref<INode>> leg = a && b ? GetPath(a->x, a->z, b->x, b->z, masks) : std::vector<Ref<INode>>();
    // One missing leg empties the whole path, so a route with a gap is not returned.
    if (leg.empty()) {
      Console::WriteLine(
          "GetPathFar() can't find path between start_station and end_station, although whole path in graphmap has "
          "been found.");
      path.clear();
      return path;
    }
    middle.insert(middle.end(), leg.begin(), leg.end());
  }
  path.insert(path.end(), middle.begin(), middle.end());
  path.insert(path.end(), endPart.begin(), endPart.end());
  return path;
}

const PathStationData* NavigationManager::GetCloseStations(int x, int z, bool isToStation,
                                                           std::vector<Ref<INode>>& path) const {
  std::vector<std::pair<int64_t, size_t>> byDistance;
  for (size_t i = 0; i < _stations.size(); ++i) {
    const int64_t dx = _stations[i]->x - x, dz = _stations[i]->z - z;
    byDistance.emplace_back(dx * dx + dz * dz, i);
  }
  // Squared distances give the same order without a root, and the stable sort leaves equally
  // distant stations in list order.
  std::ranges::stable_sort(byDistance, {}, &std::pair<int64_t, size_t>::first);
  for (const auto& [distance, i] : byDistance) {
    const PathStationData& station = *_stations[i];
    // The leg is asked for in walking direction, towards the station at the start and away from it
    // at the end, so its nodes can be appended as they come.
    const std::vector<Ref<INode>> leg =
        isToStation ? GetPath(x, z, station.x, station.z, 0) : GetPath(station.x, station.z, x, z, 0);
    if (leg.empty()) continue;
    path.insert(path.end(), leg.begin(), leg.end());
    return &station;
  }
  return nullptr;
}

std::vector<int> NavigationManager::GetPathInGraphMap(const PathStationData& from, const PathStationData& to) const {
  WayPointData points = WayPointData::FromStageAsset(_stations);
  GraphMap map(points);
  MapQuery query(map);
  std::vector<INode*> nodes;
  GraphNode* start = map.GetNode(from.id);
  GraphNode* end = map.GetNode(to.id);
  // An id without a node leaves the list empty, which the caller takes for no route. The map lives
  // only in this call, so ids are copied out, still running from end to start.
  if (start && end) query.GetPath(*start, *end, nodes, kInfinity);
  std::vector<int> ids;
  for (const INode* node : nodes) ids.push_back(node->Index());
  return ids;
}

const PathStationData* NavigationManager::GetStationById(int id) const {
  const auto found = std::ranges::find_if(_stations, [&](const auto& station) { return station->id == id; });
  return found != _stations.end() ? found->Get() : nullptr;
}

bool NavigationManager::IsFarPathFinding(int fromX, int fromZ, int toX, int toZ) const {
  // A straight line measured in cells; a distance equal to the border is not far yet.
  return Distance(Vec2(fromX, fromZ), Vec2(toX, toZ)) > LONG_PATH_FINDING_BORDER;
}

void NavigationManager::Index2XZ(int index, int& x, int& z) const {
  const Ref<SceneData> stage = Stage();
  const int width = stage ? stage->Data().xCount : 0;
  // Undoes x + z * width: with a width of 100, 299 gives x = 99 and z = 2. Without a width both
  // are 0, which avoids a division by zero.
  x = width > 0 ? index % width : 0;
  z = width > 0 ? index / width : 0;
}

// Island areas

// A route file that does not parse is logged by the JSON reader and loads as none, like a missing one.
void NavigationManager::_LoadAreaRouteJson() {
  // Read once and kept for later stages; as long as nothing is loaded, each stage load tries
  // again.
  if (!_areaRouteJson && Persistence::json.Exists(ROUTE_FILE)) {
    _areaRouteJson = Persistence::json.Load<AreaRouteJsonData>(ROUTE_FILE);
  }
}

void NavigationManager::_LoadAreaRouteData(int stageID) {
  _LoadAreaRouteJson();
  if (!_areaRouteJson || !_areaRouteJson->data) return;
  const auto& stages = *_areaRouteJson->data;
  const auto entry = std::ranges::find(stages, stageID, &AreaRouteJsonData::Data::id);
  if (entry == stages.end() || !entry->pathfinding_area) return;
  const std::vector<AreaRouteJsonData::PathFindingArea>& areas = *entry->pathfinding_area;
  const size_t n = areas.size();
  // Rows and columns follow the order of the areas in the file, and `_areaIds` maps that order to
  // ids. Tables and list must be filled together, because the route code uses one position for all
  // of them.
  _graph = SquareTable<int>(n);
  _exitPositions = SquareTable<std::optional<RoutePoint>>(n);
  _connectInfos = SquareTable<std::optional<std::string>>(n);
  _areaIds.clear();
  for (size_t j = 0; j < n; ++j) {
    _areaIds.push_back(areas[j].area_id);
    if (!areas[j].connectivity)
      Fail<FormatFailure>("island area {} of stage {} has no links", areas[j].area_id, stageID);
    const auto& links = *areas[j].connectivity;
    if (links.size() > n)
      Fail<FormatFailure>("island area {} of stage {} has more links than areas", areas[j].area_id, stageID);
    // The k-th link leads to the k-th area, whatever its id, so a link's place in the list
    // matters. A list longer than the areas would run past the row, hence the check above.
    for (size_t k = 0; k < links.size(); ++k) {
      _graph.At(j, k) = links[k].weight;
      _exitPositions.At(j, k) = links[k].exit_pos;
      _connectInfos.At(j, k) = links[k].info;
    }
  }
}

void NavigationManager::PositionAreaPair(Vec3 start, Vec3 end, int& startArea, int& endArea) const {
  startArea = endArea = -1;
  const Ref<SceneData> stage = Stage();
  if (!stage || _areaIds.empty()) return;
  // Where areas overlap, the smallest listed id wins, so the order in which GetArea names them
  // does not matter. From 7, 3 and 5, with only 5 and 7 in the route data, it takes 5.
  const auto smallestListed = [&](Vec3 point) {
    int best = -1;
    const std::optional<std::vector<int>> areas =
        StageManager::Instance().GetArea(point, AreaBaseData::AreaResurrect::DATA_MASK);
    for (const int id : areas.value_or(std::vector<int>())) {
      if (std::ranges::find(_areaIds, id) != _areaIds.end() && (best < 0 || id < best)) best = id;
    }
    return best;
  };
  startArea = smallestListed(start);
  endArea = smallestListed(end);
}

// Takes area ids but answers with positions in `_areaIds`: with ids 40, 50 and 60, a route from 40
// to 60 may read 0, 1, 2. Equal or unlisted ids give nullopt.
std::optional<std::vector<int>> NavigationManager::AreaDijkstra(int startAreaID, int endAreaID) const {
  const auto start = std::ranges::find(_areaIds, startAreaID);
  const auto end = std::ranges::find(_areaIds, endAreaID);
  if (startAreaID == endAreaID || start == _areaIds.end() || end == _areaIds.end()) return std::nullopt;
  return Dijkstra(_graph, static_cast<int>(_areaIds.size()), static_cast<int>(start - _areaIds.begin()),
                  static_cast<int>(end - _areaIds.begin()));
}

std::vector<int> NavigationManager::Dijkstra(const SquareTable<int>& weights, int count, int start, int end,
                                             int infinity) {
  if (count <= 0 || start < 0 || end < 0 || start >= count || end >= count ||
      std::cmp_greater(count, weights.Count())) {
    Fail<RangeFailure>("no route from area {} to area {} among {}", start, end, count);
  }
  // 64 bits wide, so that a distance plus an int weight does not overflow.
  std::vector<int64_t> dist(count);
  // Each area begins with `start` as its predecessor, which fits the direct links that fill
  // `dist`.
  std::vector<int> prev(count, start);
  std::vector<bool> done(count, false);
  for (int i = 0; i < count; ++i) dist[i] = weights.At(start, i);
  done[start] = true;
  for (int round = 1; round < count; ++round) {
    int u = -1;
    for (int i = 0; i < count; ++i) {
      if (!done[i] && dist[i] < infinity && (u < 0 || dist[i] < dist[u])) u = i;
    }
    // The areas still open have no distance below `infinity`, so no further round could settle
    // one.
    if (u < 0) break;
    done[u] = true;
    for (int v = 0; v < count; ++v) {
      // Take weights of 1 from 0 to 1, 2 from 1 to 2 and 5 from 0 to 2. Area 1 is settled first,
      // dist[2] falls from 5 to 3 and prev[2] becomes 1. The walk back then collects 2, 1, 0,
      // which is turned into 0, 1, 2.
      if (!done[v] && weights.At(u, v) + dist[u] < dist[v]) {
        dist[v] = weights.At(u, v) + dist[u];
        prev[v] = u;
      }
    }
  }
  std::vector<int> route;
  // An end that was not reached is left out. If its predecessor is still `start`, the route is
  // `start` alone, which RouteExit tells by the size.
  if (dist[end] < infinity) route.push_back(end);
  int at = end;
  // A route has no more than `count` areas, which bounds the walk back.
  for (int steps = 0; steps < count; ++steps) {
    at = prev[at];
    route.push_back(at);
    if (at == start) break;
  }
  std::reverse(route.begin(), route.end());
  return route;
}

// Checks the range only; an entry inside it may still be empty. One size serves for exits and
// infos, since _LoadAreaRouteData makes both tables equally large.
bool NavigationManager::HasLink(int from, int to) const {
  const size_t n = _exitPositions.Count();
  return from >= 0 && to >= 0 && static_cast<size_t>(from) < n && static_cast<size_t>(to) < n;
}

std::optional<Vec3> NavigationManager::ExitPosition(int from, int to) const {
  if (HasLink(from, to)) {
    if (const std::optional<RoutePoint>& exit = _exitPositions.At(from, to)) return exit->ToVector();
  }
  // Reached for a pair out of range as well as for an empty entry; RouteExit then keeps the target
  // it was given.
  Log::Error("island area {} has no exit towards area {}", from, to);
  return std::nullopt;
}

std::optional<std::string> NavigationManager::GetAreaConnectInfo(int from, int to) const {
  return HasLink(from, to) ? _connectInfos.At(from, to) : std::nullopt;
}

void DescribeNavigationManager(reflect::Registry& types) {
  using M = NavigationManager;
  // Overloaded names are registered once for each signature. Defaults covers the trailing
  // parameters, so GetPath with two positions runs with 0 and 100.
  types.Class<M>("NavigationManager")
      .StaticProperty("Instance", &M::Instance)
      .StaticField("CHUNKED_NAV_ENABLE", &M::CHUNKED_NAV_ENABLE)
      .StaticField("CHUNKED_NAV_FILE", &M::CHUNKED_NAV_FILE)
      .StaticField("MODFIY_TAG_2019_12_12", &M::MODFIY_TAG_2019_12_12)
      .Constant("LONG_PATH_FINDING_BORDER", M::LONG_PATH_FINDING_BORDER)
      .Method("LoadData", &M::LoadData)
      .Method("UnloadData", &M::UnloadData)
      .StaticMethod("GetChunkedNavFile", &M::GetChunkedNavFile)
      .StaticMethod("GetChunkedNavPath", &M::GetChunkedNavPath)
      .Property("UseChunkedNav", &M::UseChunkedNav)
      .Property("ChunkedNav", [](const M& self) { return self.ChunkedNav(); })
      .Method("GetCellPos", Overload<int>(&M::GetCellPos))
      .Method("GetCellPos", Overload<float, float>(&M::GetCellPos))
      .Method("IsPosBlocked", &M::IsPosBlocked)
      .Method("GetNearCellNotBlocked", &M::GetNearCellNotBlocked)
      .Method("GetLayerWays", &M::GetLayerWays)
      .Method("GetPath", Overload<Vec3, Vec3, int, float>(&M::GetPath), Defaults(0, 100.0f))
      .Method("GetPath", Overload<int, int, int, int, int, float>(&M::GetPath), Defaults(kInfinity))
      .Method("GetPathFar", Overload<Vec3, Vec3, int>(&M::GetPathFar), Defaults(0))
      .Method("GetPathFarForMap", &M::GetPathFarForMap, Defaults(0))
      .Method("GetPathFarForMapASync", &M::GetPathFarForMapASync, Defaults(0))
      .Method("PathForMapStep", &M::PathForMapStep)
      .Method("GetPathForMap", &M::GetPathForMap)
      .Method("PositionAreaPair", &M::PositionAreaPair)
      .Method("AreaDijkstra", &M::AreaDijkstra)
      .StaticMethod(
          "Dijkstra",
          [](const std::vector<std::vector<int>>& weights, int count, int start, int end, int infinity) {
            // The nested lists are copied into a square table with one row for each list. Entries
            // beyond the number of rows are dropped: with 3 rows of 4, the fourth column goes.
            SquareTable<int> table(weights.size());
            for (size_t j = 0; j < weights.size(); ++j) {
              for (size_t k = 0; k < weights[j].size() && k < weights.size(); ++k) table.At(j, k) = weights[j][k];
            }
            return M::Dijkstra(table, count, start, end, infinity);
          },
          Defaults(M::INFINITY_WEIGHT))
      .Method("ExitPosition", &M::ExitPosition)
      .Method("GetAreaConnectInfo", &M::GetAreaConnectInfo)
      .Property("AreaIds", [](const M& self) { return self.AreaIds(); })
      .Field("onGetLayerWays", &M::onGetLayerWays);
}

}  // namespace quorvel::nav
