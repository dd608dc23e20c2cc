#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/math/geometry.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Material;
class SceneData;
struct OceanSeedData;

/// A handle on one stored ocean seed: it sits on the seed's cell at the seed's water height, and dragging it writes
/// the cell and the height into the record. Its object is active exactly while a record is attached.
class WaterSeedHelper : public Component {
 public:
  /// The side of the drawn water plane, before the object's scale.
  float planeSize = 20;

  /// Attaches a record, or none.
  void SetSeed(const Ref<OceanSeedData>& seed);
  const Ref<OceanSeedData>& Seed() const { return _seed; }

 private:
  void OnFrame() override;
  void OnDrawGizmos() override;
  /// The centre of the seed's cell, at its water height and lifted to the drawn surface.
  std::optional<Vec3> SeedCenter() const;
  /// Moves the handle onto the seed's centre; false while there is no seed or no loaded stage.
  bool PlaceOnSeed();

  Ref<OceanSeedData> _seed;
  /// Where `SetSeed` put the handle; the stored height follows the handle only once it has left that height, since
  /// the lift to the surface alone would raise it by a step where a step is half a unit or less.
  float _placedY = 0;
  bool _heightMoved = false;
  /// Whether the handle has been put on the attached seed yet.
  bool _placed = false;
};

/// A free seed tool: it snaps its object to cell centres at the preview height, shows whether a seed could start
/// there, and flood-fills the water body from its cell on request.
class OceanSeedHelper : public Component {
 public:
  void SetStage(const Ref<SceneData>& sceneData) { _sceneData = sceneData; }

  /// In height steps, rounded down to the height step; only its low 8 bits place the handle and fill.
  int PriviewH() const { return _priviewH; }
  void SetPriviewH(int value);
  uint8_t WaterHeight() const { return _waterHeight; }
  const Ref<Material>& OceanMat() const { return _oceanMat; }
  void SetOceanMat(const Ref<Material>& material) { _oceanMat = material; }
  const std::optional<std::vector<int>>& OceanCells() const { return _oceanCells; }
  int SeedX() const { return _seedX; }
  int SeedZ() const { return _seedZ; }
  uint8_t SeedHeight() const { return _seedHeight; }

  /// The flood fill from the current cell, then the seed is recorded.
  void Rebuild();
  /// The flood fill alone, into `waterCells`; the host's progress bar can cancel it, which keeps what it found.
  void RebuildWater();
  /// Snaps the object to the centre of its cell at the preview height.
  void UpdatePosition();

  /// The last fill: cell index to that cell's height byte.
  OrderedMap<int, uint8_t> waterCells;
  /// Runs after each rebuild, for the host that builds a preview.
  std::function<void()> FunPriviewDirty;

 private:
  void OnFirstFrame() override;
  void OnFrame() override { UpdatePosition(); }
  void OnDrawGizmos() override;
  /// The cell of the object's position.
  Vec2i Cell() const;
  /// The fill's progress callback: shows the bar about a hundred times a fill, and answers true to stop.
  bool Progress(float progress) const;

  Ref<SceneData> _sceneData;
  uint8_t _waterHeight = 0;
  int _priviewH = 0;
  Ref<Material> _oceanMat;
  std::optional<std::vector<int>> _oceanCells;
  int _seedX = 0, _seedZ = 0;
  uint8_t _seedHeight = 0;
};

void DescribeSeedHelpers(reflect::Registry& types);

}  // namespace quorvel
