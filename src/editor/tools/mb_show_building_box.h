#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/math/geometry.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Mesh;
class Transform;

/// A designer's tool for building models: it stands the model on the ground facing +x, measures the box that its
/// meshes fill, and lays a grid of cells under it. A screen grid of buttons marks how many layers of height the
/// building takes in each cell (left click adds one, right click takes one away, middle click unmarks); the marks are
/// drawn as stacked blocks and go to and from comma-separated text for a spreadsheet.
class MBShowBuildingBox : public Component {
 public:
  /// The cells under the measured box; the counts are `max` − `min`.
  struct GridInfo {
    int xmin = 0, xmax = 0, zmin = 0, zmax = 0;
    int xcount() const { return Span(xmin, xmax); }
    int zcount() const { return Span(zmin, zmax); }

   private:
    /// An empty box gives the widest range backwards, which does not fit in an int.
    static int Span(int low, int high);
  };

  /// The key of cell (ix, iz): ix in the upper half, iz as an unsigned number in the lower half.
  static int64_t _CalcIndex(int ix, int iz);
  static void _CalcIndex(int64_t key, int& ix, int& iz);

  /// One line "ix,iz,value" ended by CR LF for each marked cell, in key order.
  std::string ToExcelStr() const;
  /// Replaces the marks by those of `excelString`. A line of fewer than three fields, or a second line for a cell,
  /// throws; the lines before it stay marked.
  void ToCubes();

  /// Marks a cell as if its button had been clicked with mouse button 0 (left), 1 (right) or 2 (middle).
  void ClickCell(int ix, int iz, int mouseButton);
  const std::map<int64_t, int>& Heights() const { return _heights; }
  const GridInfo& Grid() const { return _gridInfo; }
  /// None before the first frame and while no mesh is found: the empty box (minimum above maximum) has no size to
  /// draw, so nothing is drawn for it and the grid stays empty.
  std::optional<Bounds> MeasuredBox() const { return _aabb; }

  /// The edge of a cell, in world units.
  float cellSize = 2;
  /// The height of one layer, in world units.
  float layerHeight = 0.5f;
  bool showBounds = true;
  bool showCells = true;
  /// The model's ground position (x, z), refreshed every frame.
  Vec2 offset{1, 0};
  /// The text that `ToCubes` reads.
  std::string excelString;

 private:
  void OnFrame() override;
  void OnGui() override;
  void OnDrawGizmos() override;

  /// Takes in the box of `mesh`'s bounds turned by `carrier`'s rotation, at its position; its scale is left out.
  static void Merge(const Ref<Mesh>& mesh, const Transform& carrier, Vec3& min, Vec3& max);
  /// The centre of the block of a cell's layer; layer k spans (k − 1) to k layer heights.
  Vec3 BlockCenter(int64_t ix, int64_t iz, int layer) const;

  std::optional<Bounds> _aabb;
  std::map<int64_t, int> _heights;
  GridInfo _gridInfo;
};

void DescribeBuildingBox(reflect::Registry& types);

}  // namespace quorvel
