// The height brush's ramp and wear, and its gizmos.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/brushes/height_brush.h"
#include "editor/stage/stage_editor.h"
#include "foundation/editing/gizmos_helper.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

SceneData* DataOf(StageEditor* stageEditor) { return stageEditor ? stageEditor->GetSceneData().Get() : nullptr; }

}  // namespace

// Visits the rectangle of cells between the aligned start and end, and passes on each one's ramp
// height. The preview and the final edit share this walk, so they agree on the heights before
// clamping. As a template defined in a .cpp file, it can be instantiated only from here.
template <class Cell>
void HeightBrush::WalkGradient(const SceneData& sceneData, Vec3 end, Cell&& cell) const {
  const auto& data = sceneData.Data();
  const Vec3 b = sceneData.AlignCell(beginGradientPos), e = sceneData.AlignCell(end);
  const double bx = b.x, by = b.y, bz = b.z, ex = e.x, ey = e.y, ez = e.z;
  const double dxw = std::ceil(ex - bx), dzw = std::ceil(ez - bz);
  const int nx = static_cast<int>(std::trunc(dxw * data.InvCellSize3d));
  const int nz = static_cast<int>(std::trunc(dzw * data.InvCellSize3d));
  // A ramp without extent in x or z visits nothing; this also keeps dxw from being zero in the
  // division below.
  if (nx == 0 || nz == 0) return;
  const double length = std::sqrt((bx - ex) * (bx - ex) + (bz - ez) * (bz - ez));
  const double k = dzw / dxw, delta = by - ey;
  std::vector<double> firstRow(static_cast<size_t>(std::abs(nx)), 0.0);
  const int sz = nz < 0 ? -1 : 1, sx = nx < 0 ? -1 : 1;
  // A brush one cell wide in x takes its z size as the limit for the LINE type.
  const double width = _sizeX == 1 ? _sizeZ : _sizeX;
  double rv = 0;
  // Both loops start at the start cell and stop before the end index, in either direction: nx = -3
  // visits 0, -1, -2. Row 0 comes first, so firstRow is filled before later rows read it.
  for (int r = 0; r != nz; r += sz) {
    for (int c = 0; c != nx; c += sx) {
      const double px = bx + data.CellSize3d * c, pz = bz + data.CellSize3d * r;
      if (!sceneData.PosInScene(static_cast<float>(px), static_cast<float>(pz))) continue;
      double theta = 0;
      if (px != bx) {
        // The angle between the ramp's line and the line from the start to this cell, from the two
        // slopes k and m. A zero denominator means they are perpendicular.
        const double m = (pz - bz) / (px - bx), denominator = k * m + 1;
        theta = denominator == 0 ? std::numbers::pi / 2 : std::atan(std::abs((m - k) / denominator));
      } else {
        theta = std::atan(k);
      }
      const double d = std::sqrt((px - bx) * (px - bx) + (pz - bz) * (pz - bz));
      if (gradientType == GradientType::LINE && std::abs(d * std::sin(theta)) > width) continue;
      // d * cos(theta) is the distance covered along the ramp, so v shrinks from the full height
      // difference at the start to 0 at the end. It is negative when the ramp rises.
      const double v = (length - d * std::cos(theta)) * delta / length;
      if (c == 0) rv = v;
      if (r == 0) firstRow[static_cast<size_t>(std::abs(c))] = v;
      // The end height is added to every value, so that a falling ramp also runs from its start height to its end.
      double h = 0;
      switch (gradientType) {
        case GradientType::X:
          // Uses the value last taken at column 0, so the height does not vary along the row; type
          // Y does the same down a column with the value from row 0.
          h = std::floor(rv + ey);
          break;
        case GradientType::Y:
          h = std::floor(firstRow[static_cast<size_t>(std::abs(c))] + ey);
          break;
        default:
          // Rounds towards the end height. Halfway from 10 down to 3, v is 3.5 and 6.5 becomes 6;
          // halfway from 3 up to 10, v is -3.5 and 6.5 becomes 7.
          h = v < 0 ? std::ceil(v + ey) : std::floor(v + ey);
          break;
      }
      cell(Vec3{static_cast<float>(px), 0, static_cast<float>(pz)}, h,
           static_cast<int>(std::trunc(px * data.InvCellSize3d)),
           static_cast<int>(std::trunc(pz * data.InvCellSize3d)));
    }
  }
}

bool HeightBrush::ModityGradient(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return false;
  std::vector<CellHeight> cells;
  WalkGradient(*sceneData, endGradientPos, [&](Vec3, double h, int x, int z) {
    // A height beyond the byte's range is written clamped, even where the cell already holds that bound.
    const double whole = std::trunc(h);
    if (whole != sceneData->GetCellHeight(x, z)) {
      cells.push_back({x, z, static_cast<uint8_t>(std::clamp(whole, 0.0, 255.0))});
    }
  });
  const auto& data = sceneData->Data();
  const Vec3 b = sceneData->AlignCell(beginGradientPos), e = sceneData->AlignCell(endGradientPos);
  const float dxw = std::ceil(e.x - b.x), dzw = std::ceil(e.z - b.z);
  // The sizes are absolute, so the corner has to be the lower one for either direction. With a
  // start x of 10 and a cell size of 1, dxw = 5 spans 9 to 14 and dxw = -5 spans 5 to 10.
  const Rect rect{dxw < 0 ? beginGradientPos.x + dxw : beginGradientPos.x - data.CellSize3d,
                  dzw < 0 ? beginGradientPos.z + dzw : beginGradientPos.z - data.CellSize3d, std::abs(dxw),
                  std::abs(dzw)};
  return WriteHeights(*sceneData, rect, cells);
}

// Ignores the heights passed in and reads the scene itself. That works because the loop only
// gathers cells and writing starts after it, so no cell sees a neighbour already worn down.
bool HeightBrush::ModityShake(StageEditor* stageEditor, std::span<const uint8_t>) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return false;
  const float cellSize = sceneData->Data().CellSize3d;
  const float K = static_cast<float>(std::max(2 * _sizeX, 2 * _sizeZ));
  std::vector<CellHeight> cells;
  ForEachCell(
      *sceneData,
      [&](int x, int z, int, int) {
        // A size offset of 0 makes the neighbour on that side fall back to the cell's own row or
        // column.
        const int xr = std::min(x + 1, x + SizeXMax()), xl = std::max(x - 1, x + SizeXMin());
        const int zu = std::min(z + 1, z + SizeZMax()), zd = std::max(z - 1, z + SizeZMin());
        const int h = sceneData->GetCellHeight(x, z);
        const int diffs[] = {h - sceneData->GetCellHeight(xr, zu), h - sceneData->GetCellHeight(xr, zd),
                             h - sceneData->GetCellHeight(xl, zu), h - sceneData->GetCellHeight(xl, zd)};
        if (std::ranges::none_of(diffs, [](int diff) { return diff > 4; })) return;
        const int drop = std::ranges::max(diffs);
        const float dx = _brushPos.x - cellSize * static_cast<float>(x),
                    dz = _brushPos.z - cellSize * static_cast<float>(z);
        const float dist = std::sqrt(dx * dx + dz * dz);
        // Wear grows with the distance from the brush position: height 20, drop 10, a 5 by 5 brush
        // (K = 10) and distance 5 give 20 - 5 = 15. Fractions are cut off, so a wear of 0.1
        // already turns 20 into 19.
        const int n =
            static_cast<int>(std::trunc(std::max(0.0f, static_cast<float>(h) - dist / K * static_cast<float>(drop))));
        if (n != h) cells.push_back({x, z, static_cast<uint8_t>(std::clamp(n, 0, 255))});
      },
      true);
  return WriteHeights(*sceneData, BrushRect(*sceneData), cells);
}

void HeightBrush::DrawGizmos(StageEditor* stageEditor) {
  SceneData* sceneData = DataOf(stageEditor);
  if (!sceneData) return;
  const auto& data = sceneData->Data();
  const Vec3 cubeSize{data.CellSize3d, data.CellHeight, data.CellSize3d};
  const Color green{0, 1, 0, 1};
  // Shows the ramp as it would be with the brush position as its end, which is the point BrushEnd
  // stores on release.
  if (_operType == Gradient && beginGradient && !(beginGradientPos == Vec3{})) {
    WalkGradient(*sceneData, _brushPos, [&](Vec3 p, double h, int, int) {
      GizmosHelper::DrawCube({p.x, static_cast<float>(h) + 0.2f, p.z}, cubeSize, green);
    });
    return;
  }
  if (_brushShape != EBrushShape::Rect && _brushShape != EBrushShape::Round) return;
  const Vec3 centre = sceneData->AlignCell(_brushPos);
  // Height operations place the boxes by the terrain alone, block operations by the kFixedHeights
  // mask.
  const CellHeightType mask = IsModifyHeight() ? CellHeightType::Terrain : kFixedHeights;
  for (int iz = SizeZMin(); iz < SizeZMax(); ++iz) {
    for (int ix = SizeXMin(); ix < SizeXMax(); ++ix) {
      if (MaskAt(ix, iz) == 0) continue;
      const Vec3 cell{centre.x + data.CellSize3d * static_cast<float>(ix), 0,
                      centre.z + data.CellSize3d * static_cast<float>(iz)};
      // Cells outside the scene are dropped before their height is looked up.
      if (!sceneData->PosInScene(cell.x, cell.z)) continue;
      const float height = sceneData->GetRealCellHeightF(cell.x, cell.z, 0, mask);
      GizmosHelper::DrawCube({cell.x, height + 0.2f, cell.z}, cubeSize, green);
    }
  }
}

}  // namespace quorvel
