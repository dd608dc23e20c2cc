/*
 * Makes the chunked navigation grid and the types around it known to the reflection registry under
 * the names that scripts use. `DescribeChunkedNavigation` is the entry: it registers the small
 * types, opens one class builder for the grid and passes it through two helpers, one for the
 * grid's data and one for its searches and blocks. The names are plain strings, so renaming a C++
 * member leaves the script side as it was, while changing a string breaks the scripts that use it.
 */
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "navigation/chunks/chunked_navigation.h"

namespace quorvel::nav {
namespace {

using Grid = ChunkedNavigation;
using U = uint32_t;

// Construction, chunk access, conversions between cells and ids, sizes and constants. `GetChunk`
// is bound twice under one name; `Overload` lists the parameter types because `&Grid::GetChunk`
// alone would be ambiguous. `CreateFromTexture` goes through a lambda because scripts hand over an
// `ImageTexture`, while the grid's method reads the `Bitmap` that `Pixels()` gives.
void DescribeGrid(reflect::ClassBuilder<Grid>& grid) {
  grid.Constructor<>()
      .Method("Init", &Grid::Init, Defaults(""))
      .Method("CreateFromTexture",
              [](Grid& self, ImageTexture& texture, int step) { self.CreateFromTexture(texture.Pixels(), step); })
      .Method("GetChunk", Overload<U>(&Grid::GetChunk))
      .Method("GetChunk", Overload<U, U>(&Grid::GetChunk))
      .Method("Release", &Grid::Release)
      .Method("SetChunk", &Grid::SetChunk)
      .Method("GetChunkByPos", &Grid::GetChunkByPos)
      .Method("GetChunkByCellID", &Grid::GetChunkByCellID)
      .Method("GetChunkAndLayer", &Grid::GetChunkAndLayer)
      .Method("GetChunkLayer", &Grid::GetChunkLayer)
      .Method("GetAllCells", &Grid::GetAllCells)
      .Method("GetLoadedChunkCount", &Grid::GetLoadedChunkCount)
      .Method("ToCellX", &Grid::ToCellX)
      .Method("ToCellZ", &Grid::ToCellZ)
      .Method("ToCellID", &Grid::ToCellID)
      .Method("CellIDToCellX", &Grid::CellIDToCellX)
      .Method("CellIDToCellZ", &Grid::CellIDToCellZ)
      .Method("CellIDToChunkCellIndex", &Grid::CellIDToChunkCellIndex)
      .Method("CellInChunks", &Grid::CellInChunks)
      .Method("InLayer", &Grid::InLayer)
      .Method("InLayers", &Grid::InLayers)
      .Property("CellXCount", &Grid::CellXCount)
      .Property("CellZCount", &Grid::CellZCount)
      .Property("ChunkSize", &Grid::ChunkSize)
      .Property("ChunkXCount", &Grid::ChunkXCount)
      .Property("ChunkZCount", &Grid::ChunkZCount)
      .Property("ChunkCount", &Grid::ChunkCount)
      .Property("InvCellSize", &Grid::InvCellSize)
      .StaticField("LAYER_OUT_RECT_FACTOR_ENABLE", &Grid::LAYER_OUT_RECT_FACTOR_ENABLE)
      .StaticField("LAYER_OUT_RECT_FACTOR", &Grid::LAYER_OUT_RECT_FACTOR)
      .StaticField("CELL_OUT_RECT_FACTOR_ENABLE", &Grid::CELL_OUT_RECT_FACTOR_ENABLE)
      .StaticField("CELL_OUT_RECT_FACTOR", &Grid::CELL_OUT_RECT_FACTOR)
      .StaticField("STEP_LAYER_COUNT", &Grid::STEP_LAYER_COUNT)
      .StaticField("FINDEPATHSTEP2_CALL_INTERVAL", &Grid::FINDEPATHSTEP2_CALL_INTERVAL)
      .StaticField("ISLAND_AREA", &Grid::ISLAND_AREA)
      .StaticField("IGNORE_ISLAND", &Grid::IGNORE_ISLAND)
      .StaticField("HEIGHT_PASS_HIGH", &Grid::HEIGHT_PASS_HIGH)
      .StaticField("HEIGHT_PASS_LOW", &Grid::HEIGHT_PASS_LOW);
}

// Path searches, block changes and the state they leave in fields. Both forms of `GetLayerWays`
// share a name and differ in the trailing `ChunkPath`. The `UpdateBlockPath` wrapper accepts one
// script value and drops it, since the method itself is called without arguments.
void DescribeSearches(reflect::ClassBuilder<Grid>& grid) {
  grid.Method("FindChunkPath", Overload<U, U, U, U>(&Grid::FindChunkPath))
      .Method("GetLayerWays", Overload<U, U, U, U>(&Grid::GetLayerWays))
      .Method("GetLayerWays", Overload<U, U, U, U, const ChunkPath&>(&Grid::GetLayerWays))
      .Method("FindCellPath2", &Grid::FindCellPath2)
      .Method("FindPathStep2", &Grid::FindPathStep2)
      .Method("FindPath", &Grid::FindPath)
      .Method("FindPathSync2", &Grid::FindPathSync2)
      .Method("CreateFindPathMapContext", &Grid::CreateFindPathMapContext)
      .Method("FindPathForMapStep", &Grid::FindPathForMapStep)
      .Method("ClearPath", &Grid::ClearPath)
      .Method("IsPathFinding", &Grid::IsPathFinding)
      .Method("AddBlocks", &Grid::AddBlocks)
      .Method("RemoveBlocks", &Grid::RemoveBlocks)
      .Method("Update", &Grid::Update)
      .Method("CellInBlock", &Grid::CellInBlock)
      .Method("IsCellBlocked", &Grid::IsCellBlocked)
      .Method("GetNearCellNotBlocked", &Grid::GetNearCellNotBlocked)
      .Method("GetNeighborCells", &Grid::GetNeighborCells)
      .Method("UpdateBlockPath", [](Grid& self, const reflect::Value&) { return self.UpdateBlockPath(); })
      .Field("onBlockChanged", &Grid::onBlockChanged)
      .Field("pathLayers", &Grid::pathLayers, reflect::kUnstored)
      .Field("layerWays", &Grid::layerWays, reflect::kUnstored)
      .Field("pathCells", &Grid::pathCells, reflect::kUnstored)
      .Field("pathHandle", &Grid::pathHandle, reflect::kUnstored);
  // Scripts may call these; `Update` does all the work that their names promise.
  for (const char* name : {"UpdateCellsForBlockChange", "UpdateCell", "UpdateLayer", "UpdateEdges"}) {
    // One lambda without captures serves all four names: it takes the grid and a value, and
    // changes nothing.
    grid.Method(name, [](Grid&, const reflect::Value&) {});
  }
}

}  // namespace

void DescribeChunkedNavigation(reflect::Registry& types) {
  // Scripts can read a cell's id but not set it.
  types.Struct<Cell>("Navigation.Cell").Field("cellID", &Cell::cellID, reflect::kReadOnly).Copied();
  types.Struct<LayerWay>("Navigation.LayerWay").Copied();
  // These four are registered by name alone, with no members described here.
  types.Class<Chunk>("Navigation.Chunk");
  types.Class<ChunkLayer>("Navigation.ChunkLayer");
  types.Class<PathHandle>("Navigation.PathHandle");
  types.Class<FindPathMapContext>("Navigation.FindPathMapContext");
  // Both helpers take the builder by non-const reference, so it needs a name, and everything they
  // add lands on the same class. Its registered name has no `Navigation.` prefix, unlike the types
  // above.
  reflect::ClassBuilder<Grid> grid = types.Class<Grid>("ChunkedNavigation");
  DescribeGrid(grid);
  DescribeSearches(grid);
}

}  // namespace quorvel::nav
