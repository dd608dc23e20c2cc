#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

namespace quorvel {
struct PathStationData;
class SceneData;
class SceneObject;
}  // namespace quorvel

namespace quorvel::nav {

/// A developer's tool that places a stage's path stations, links those within a distance of each other, and costs each
/// link by the grid path between them. A host draws its panel from `OnGui` and its markers from `OnDrawGizmos`.
class PathStationsGenerator {
 public:
  /// The stations in a list that belongs to someone else, and the distance in cells within which two are linked.
  class PathStations {
   public:
    explicit PathStations(std::vector<Ref<PathStationData>>& stations) : _stations(&stations) {}

    /// Links it to its neighbours, and them to it; every station's costs are dropped.
    Ref<PathStationData> Add(int x, int z);
    void Remove(int id);
    /// Its new neighbours.
    std::vector<int> RefreshNeighbors(int id);
    Ref<PathStationData> GetStation(int id) const;
    /// One past the largest id; 1 for none.
    int GetNextId() const;
    std::vector<Ref<PathStationData>>& GetStationsList() { return *_stations; }
    int Count() const { return static_cast<int>(_stations->size()); }
    void Clear() { _stations->clear(); }

    float _disOfNeighbor = 10;

   private:
    std::vector<Ref<PathStationData>>* _stations;
  };

  void SetData(Ref<SceneData> stage) { sceneData = std::move(stage); }
  const Ref<SceneData>& GetCurStage() const { return sceneData; }

  /// Anywhere on the stage, or within x min, x max, z min, z max when those are not all zero.
  void AddRandomStations(int count, std::array<float, 4> range = {});
  void AddStation(int x, int z) { Stations().Add(x, z); }
  void RemoveStation(int id) { Stations().Remove(id); }
  void ClearStations();
  void RefreshAllNeighbors(float distance);
  /// Costs each link by the cells of the grid path between its stations; those without one are dropped.
  void GenAllPaths();
  /// None before the stations have been used.
  Ref<PathStationData> GetStation(int id) const { return _stations ? _stations->GetStation(id) : nullptr; }
  bool HasStations() const { return _stations.has_value(); }

  static int GetIX(float x);
  static int GetIZ(float z, const SceneData& stage);
  static Vec2 GetIXZ(const SceneData& stage, int index);
  /// Stands for a cell's place; it has none to give.
  static Vec3 CellToPosition(int) { return {1, 0, 1}; }
  int GetIndex(int x, int z) const;

  /// The panel, and the markers.
  void OnGui();
  void OnDrawGizmos() const;

  Ref<SceneData> sceneData;
  std::string stationsCount = "10";
  std::string neighborDis = "15";
  std::vector<Vec3> debugStationPostions;
  std::vector<Vec3> debugLinkBetweenStations;
  std::vector<Vec3> debugPathPoints;
  std::vector<Handle<SceneObject>> debugStationsGo;
  std::string debug_from_to_worldPos = ",,,";
  std::string debug_from_to_index = ",";
  std::string debug_remove_id = "0";

 private:
  PathStations& Stations();
  std::vector<Vec2i> FindPathBetween(int fromX, int fromZ, int toX, int toZ) const;
  void ShowGizmos();

  std::optional<PathStations> _stations;
  /// The list when the stage has no path asset.
  std::vector<Ref<PathStationData>> _ownStations;
};

}  // namespace quorvel::nav
