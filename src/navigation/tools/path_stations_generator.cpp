/*
 * Keeps a graph of stations on the stage's cell grid. Adding or removing a station relinks those
 * around it by straight-line distance; a separate pass then asks the navigation manager for a grid
 * path along each link, drops the links without one and stores the path lengths as costs. The
 * stations live in the stage's path asset, or in the generator's own list where there is none,
 * behind one wrapper made at first use. Relinking clears costs, so the costing pass has to come
 * after the last change. The marker lists are a snapshot taken on request, which drawing only
 * reads.
 */
#include "navigation/tools/path_stations_generator.h"

#include <chrono>

#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/base/text/text.h"
#include "engine/panels/gui.h"
#include "engine/render/assets/primitives.h"
#include "engine/render/gizmos.h"
#include "engine/scene/scene_object.h"
#include "foundation/console.h"
#include "foundation/instance_creator.h"
#include "navigation/navigation_manager.h"
#include "scene/game_scene.h"
#include "stage/records/path_records.h"
#include "stage/scene_data.h"
#include "stage/stage_manager.h"

namespace quorvel::nav {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The straight line in cells, whatever lies between: (0, 0) and (3, 4) are 5 apart.
float Apart(const PathStationData& a, const PathStationData& b) {
  return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.z - b.z));
}

/// The numbers between commas; throws when one does not parse.
template <class T>
std::vector<T> Numbers(std::string_view text, size_t count) {
  std::vector<T> numbers;
  for (const std::string_view part : text::Split(text, ',')) numbers.push_back(text::Parse<T>(text::Trim(part)));
  // Callers index the result without looking at its size, so a wrong count has to fail here:
  // "1,2,3" throws where 4 are wanted.
  if (numbers.size() != count) Fail<FormatFailure>("'{}' is not {} numbers", text, count);
  return numbers;
}

}  // namespace

// The stations

Ref<PathStationData> PathStationsGenerator::PathStations::Add(int x, int z) {
  auto station = MakeRef<PathStationData>();
  station->id = GetNextId();
  station->x = x;
  station->z = z;
  _stations->push_back(station);
  // The inner call links the new station and answers its neighbours; each of those then scans the
  // list again and so picks up the new id. Both need the station to be in the list with its id
  // already set.
  for (const int neighbour : RefreshNeighbors(station->id)) RefreshNeighbors(neighbour);
  return station;
}

void PathStationsGenerator::PathStations::Remove(int id) {
  const auto found = std::ranges::find_if(*_stations, [&](const auto& station) { return station->id == id; });
  if (found == _stations->end()) return;
  // Copied before the erase, which may free the station together with its neighbour list and
  // leaves `found` invalid.
  const std::vector<int> neighbours = (*found)->neighbors;
  _stations->erase(found);
  for (const int neighbour : neighbours) RefreshNeighbors(neighbour);
}

std::vector<int> PathStationsGenerator::PathStations::RefreshNeighbors(int id) {
  const Ref<PathStationData> station = GetStation(id);
  // An unknown id changes nothing, and the empty answer gives the caller no neighbours to go on
  // with.
  if (!station) return {};
  std::vector<int> near;
  for (const Ref<PathStationData>& other : *_stations) {
    if (other == station) continue;
    // The limit itself counts as near: at a distance of 10, (0, 0) links to (6, 8) but not to (6,
    // 9). Only distance decides, so a link that GenAllPaths dropped comes back here.
    if (Apart(*station, *other) <= _disOfNeighbor) near.push_back(other->id);
    // Every other station loses its costs, near or not, so after a refresh no link has a cost
    // until GenAllPaths runs again.
    other->costOfNeighbors.clear();
  }
  station->neighbors = near;
  station->costOfNeighbors.clear();
  return near;
}

Ref<PathStationData> PathStationsGenerator::PathStations::GetStation(int id) const {
  const auto found = std::ranges::find_if(*_stations, [&](const auto& station) { return station->id == id; });
  return found != _stations->end() ? *found : nullptr;
}

int PathStationsGenerator::PathStations::GetNextId() const {
  int largest = 0;
  // Gaps are not filled: ids 1, 2 and 5 give 6. Once station 5 is removed its id is handed out
  // again, so an id names a station only while that station is in the list.
  for (const Ref<PathStationData>& station : *_stations) largest = std::max(largest, station->id);
  return largest + 1;
}

// The generator

PathStationsGenerator::PathStations& PathStationsGenerator::Stations() {
  // The list is chosen once and then kept. The stage has to be set before the first use, because a
  // later SetData does not move the wrapper to another list.
  if (!_stations) {
    const Ref<PathAsset> asset = sceneData ? sceneData->GetPathAsset() : nullptr;
    // The wrapper points at the chosen list instead of copying it, so edits land in the asset
    // itself.
    _stations.emplace(asset ? asset->stations : _ownStations);
  }
  return *_stations;
}

void PathStationsGenerator::AddRandomStations(int count, std::array<float, 4> range) {
  const auto start = Clock::now();
  // One bound other than zero is enough to make a range: {5, 20, 0, 0} holds z between 0 and 0.
  // With all four zero the bounds come from the stage's counts, so a stage must then be set.
  const bool isRanged = std::ranges::any_of(range, [](float bound) { return bound != 0; });
  const int xMin = isRanged ? FloorToInt(range[0]) : 0,
            xMax = isRanged ? FloorToInt(range[1]) : sceneData->Data().xCount;
  const int zMin = isRanged ? FloorToInt(range[2]) : 0,
            zMax = isRanged ? FloorToInt(range[3]) : sceneData->Data().zCount;
  RandomSource& random = RandomSource::Shared();
  for (int i = 0; i < count; ++i) {
    // Drawn in a statement of its own, so that x comes before z; C++ leaves the order of two calls
    // in one argument list open, and a seed could then give other cells.
    const int x = random.Range(xMin, xMax);
    Stations().Add(x, random.Range(zMin, zMax));
  }
  Log::Info(" GenRandomStations({}) cost:{}", count, SecondsSince(start));
}

void PathStationsGenerator::ClearStations() {
  Stations().Clear();
  debugPathPoints.clear();
}

void PathStationsGenerator::RefreshAllNeighbors(float distance) {
  PathStations& stations = Stations();
  stations._disOfNeighbor = distance;
  // Each refresh scans the whole list, so the work grows with the square of the count: 1000
  // stations take about a million distance checks.
  for (const Ref<PathStationData>& station : std::vector(stations.GetStationsList()))
    stations.RefreshNeighbors(station->id);
}

std::vector<Vec2i> PathStationsGenerator::FindPathBetween(int fromX, int fromZ, int toX, int toZ) const {
  std::vector<Vec2i> cells;
  for (const Ref<INode>& node : NavigationManager::Instance().GetPath(fromX, fromZ, toX, toZ, 0, 0.3f)) {
    int x = 0, z = 0;
    NavigationManager::Instance().Index2XZ(node->Index(), x, z);
    cells.emplace_back(x, z);
  }
  return cells;
}

void PathStationsGenerator::GenAllPaths() {
  std::vector<Ref<PathStationData>>& list = Stations().GetStationsList();
  int examined = 0;
  for (auto station = list.rbegin(); station != list.rend(); ++station) {
    // Both lists grow together, so that a cost sits at the same position as its neighbour. They
    // replace the station's own only after the loop, which is still walking the old neighbours.
    std::vector<int> kept, costs;
    for (const int id : (*station)->neighbors) {
      // Counts links, not pairs: two stations that list each other are examined once from each
      // end.
      ++examined;
      const Ref<PathStationData> other = Stations().GetStation(id);
      if (!other) {
        Console::WriteLine("Can't find pathstationdata with id = {}", id);
        continue;
      }
      const std::vector<Vec2i> path = FindPathBetween((*station)->x, (*station)->z, other->x, other->z);
      // No path means no link. A path of 7 nodes costs 7, so a kept link has a cost of at least 1.
      if (path.empty()) continue;
      kept.push_back(id);
      costs.push_back(static_cast<int>(path.size()));
    }
    (*station)->neighbors = kept;
    if (!kept.empty()) (*station)->costOfNeighbors = costs;
  }
  Log::Info("Path find count:{}", examined);
}

// Rounds down, not toward zero: with cells 2 wide, 5 gives 2 and -1 gives -1, so cells on either
// side of the origin stay apart.
int PathStationsGenerator::GetIX(float x) { return FloorToInt(x / StageManager::Instance().getCellSize()); }

int PathStationsGenerator::GetIZ(float z, const SceneData& stage) { return FloorToInt(z / stage.Data().CellSize.z); }

Vec2 PathStationsGenerator::GetIXZ(const SceneData& stage, int index) {
  const Vec2i cell = stage.CellIndexToXZ(index);
  // The cell's z travels in the y of the two-part vector.
  return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
}

// Without a stage every cell answers index 0.
int PathStationsGenerator::GetIndex(int x, int z) const { return sceneData ? sceneData->ToCellIndexI(x, z) : 0; }

// Drawing

void PathStationsGenerator::ShowGizmos() {
  debugStationPostions.clear();
  debugLinkBetweenStations.clear();
  debugPathPoints.clear();
  // The spheres of the previous call go first, or each press of the button would add another set.
  for (const Handle<SceneObject>& marker : debugStationsGo) InstanceCreator::Destroy(marker);
  debugStationsGo.clear();
  const std::vector<Ref<PathStationData>>& list = Stations().GetStationsList();
  for (size_t i = 0; i < list.size(); ++i) {
    const Vec3 at = CellToPosition(GetIndex(list[i]->x, list[i]->z));
    debugStationPostions.push_back(at);
    const Handle<SceneObject> sphere = CreatePrimitive(Primitive::Sphere);
    // Named by position in the list, not by id: the first station is station_0 even when its id is
    // 1.
    sphere->SetName(fmt::format("station_{}", i));
    sphere->GetTransform()->SetPosition(at);
    debugStationsGo.push_back(sphere);
  }
  for (const Ref<PathStationData>& station : list) {
    const Vec3 from = CellToPosition(GetIndex(station->x, station->z));
    for (size_t k = 0; k < station->neighbors.size(); ++k) {
      // No costs at all means that the links have not been costed since they were last made, and
      // all are drawn. Otherwise a link needs a cost other than zero at its own position:
      // neighbours 4 and 7 with costs 12 and 0 draw only the link to 4.
      if (!station->costOfNeighbors.empty() &&
          (k >= station->costOfNeighbors.size() || station->costOfNeighbors[k] == 0))
        continue;
      const Ref<PathStationData> other = Stations().GetStation(station->neighbors[k]);
      if (!other) continue;
      // Pushed as start and end, since OnDrawGizmos takes the points two at a time.
      debugLinkBetweenStations.push_back(from);
      debugLinkBetweenStations.push_back(CellToPosition(GetIndex(other->x, other->z)));
    }
  }
}

void PathStationsGenerator::OnGui() {
  Gui::Group(Rect{100, 150, 250, 400}, [&] {
    Gui::Column([&] {
      Gui::Row([&] {
        Gui::Label("from-to(worldposition):");
        Gui::TextField(debug_from_to_worldPos);
        if (Gui::Button("path find")) {
          Guarded([&] {
            const std::vector<float> n = Numbers<float>(debug_from_to_worldPos, 4);
            // The order is from x, from z, to x, to z: "1,2,30,40" asks for the way from (1, 0, 2)
            // to (30, 0, 40). The path answered is dropped.
            NavigationManager::Instance().GetPath(Vec3(n[0], 0, n[1]), Vec3(n[2], 0, n[3]), 0, 100);
          });
        }
      });
      Gui::Row([&] {
        Gui::Label("from-to(index):");
        Gui::TextField(debug_from_to_index);
        if (Gui::Button("path find")) {
          Guarded([&] {
            const std::vector<int> n = Numbers<int>(debug_from_to_index, 4);
            NavigationManager::Instance().GetPath(n[0], n[1], n[2], n[3], 0);
          });
        }
      });
      if (Gui::Button("clear stations")) ClearStations();
      if (Gui::Button("Add stations")) Guarded([&] { AddRandomStations(text::Parse<int>(stationsCount)); });
      Gui::Row([&] {
        Gui::TextField(debug_remove_id);
        if (Gui::Button("Remove stations")) Guarded([&] { RemoveStation(text::Parse<int>(debug_remove_id)); });
      });
      // The controls below need the wrapper, which the clear, add and remove buttons can make by
      // way of Stations(). Until then the count field is hidden, and adding uses its default.
      if (!_stations) return;
      Gui::Row([&] {
        Gui::Label(fmt::format("current stations count:{} add:", _stations->Count()));
        Gui::TextField(stationsCount);
      });
      Gui::Row([&] {
        Gui::Label("neighbor distance:");
        Gui::TextField(neighborDis);
      });
      if (Gui::Button(" Set neighbors dis, and Refresh neighbors")) {
        Guarded([&] { RefreshAllNeighbors(static_cast<float>(text::Parse<int>(neighborDis))); });
      }
      if (Gui::Button(" create paths")) {
        const auto start = Clock::now();
        GenAllPaths();
        Log::Info(" GenAllPaths() cost:{}", SecondsSince(start));
      }
      if (Gui::Button("Show Gizmos")) ShowGizmos();
    });
  });
}

void PathStationsGenerator::OnDrawGizmos() const {
  // The current colour is shared by whatever draws gizmos, so it is put back at the end.
  const Color before = Gizmos::CurrentColor();
  Gizmos::SetCurrentColor(Color(1, 0.92f, 0.016f, 1));
  for (const Vec3& at : debugStationPostions) Gizmos::Sphere(at, 0.1f);
  Gizmos::SetCurrentColor(Color(0.5f, 0.5f, 0.5f, 1));
  for (const Vec3& at : debugPathPoints) Gizmos::Cube(at, kOne);
  Gizmos::SetCurrentColor(Color(1, 0, 0, 1));
  // Testing i + 1 keeps an empty list out of the loop; size() - 1 would wrap round, being
  // unsigned.
  for (size_t i = 0; i + 1 < debugLinkBetweenStations.size(); i += 2) {
    Gizmos::Line(debugLinkBetweenStations[i], debugLinkBetweenStations[i + 1]);
  }
  Gizmos::SetCurrentColor(before);
}

}  // namespace quorvel::nav
