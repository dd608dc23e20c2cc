/*
 * Builds the ground mesh of one node from the stage's cell heights: flat tops, and walls where a
 * cell stands higher than its neighbour. The constructor sets the size of a build cell, and a
 * build from the stage walks the quadrants through a HeightAndHoleCache. ScanTops and ScanWalls
 * merge equal faces, which go straight into MeshData or into byte records that the Runtime methods
 * later turn into mesh data; UEBuildMesh writes unmerged faces instead. The merge mask, the top
 * list, the side runs and the height window are shared between builds, so two builds must not
 * overlap in time.
 */
#include "scene/terrain/terrain_mesher.h"

#include "engine/render/assets/mesh.h"
#include "engine/scene/engine.h"
#include "foundation/helpers/mesh_data.h"
#include "scene/scene_config.h"
#include "stage/cell_util.h"
#include "stage/export/terrain_records.h"
#include "stage/records/terrain_atlas.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

using SideMerge = TerrainMesher::SideMerge;
using TopMeshData = TerrainMesher::TopMeshData;

// Scratch state of all builds.
TerrainMesher::MergeMask _mergeMaskCache;
std::vector<TopMeshData> TOP_MESH_DATA_CACHE;
// One open run for each side; ScanWalls closes them at the end of every row.
std::array<SideMerge, TerrainMesher::FOUR_SIDE> SIDE_MERGES;
/// The heights around the current cell; element 4 is the cell itself.
std::array<uint8_t, 9> _heightCatch;

template <class T>
std::vector<T>& ListOf(MeshData& mesh, int slot, int capacity) {
  return mesh.GetDataSafeNew<T>(static_cast<MeshData::EMeshData>(slot), capacity);
}

template <class T>
void Append(MeshData& mesh, int slot, std::initializer_list<T> values) {
  std::vector<T>& list = ListOf<T>(mesh, slot, TerrainMesher::DEFAULT_SIDE_VERTEX_COUNT);
  list.insert(list.end(), values);
}

template <class T>
void AppendFour(MeshData& mesh, int slot, T value) {
  Append(mesh, slot, {value, value, value, value});
}

/// Gives `mesh` the vertices, with two floats for each texture coordinate, and the first quadrant's triangles.
void WritePlainMesh(MeshData& data, Mesh& mesh) {
  data.SetData<Vec4>(MeshData::UV1, nullptr);
  data.WriteVertices(mesh);
  mesh.SetUvs(0, mesh.Uvs<2>(0));
  // The UE methods pass 0 for every quadrant, so this one list holds all the triangles.
  mesh.SetIndices(ListOf<int>(data, MeshData::LodTriangles0, 0));
}

/// The index count of each quadrant's walls.
std::array<int, 4> TriangleLen(const std::vector<TerrrainMeshDataS>& all_pos) {
  std::array<int, 4> TRIANGLE_LEN{};
  for (size_t q = 0; q < std::min(all_pos.size(), TRIANGLE_LEN.size()); ++q) {
    // A wall of more than one step becomes two quads, as in FillSideVertex: step counts 1, 3 and 2
    // need 6 + 12 + 12 = 30 indices.
    for (const MeshPosData& record : all_pos[q].datas) TRIANGLE_LEN[q] += record.stepCount > 1 ? 12 : 6;
  }
  return TRIANGLE_LEN;
}

}  // namespace

void TerrainMesher::MergeMask::Reset(int xMin, int xMax, int zMin, int zMax) {
  _xMin = xMin;
  _xMax = xMax;
  _zMin = zMin;
  _zMax = zMax;
  // One bit for each cell, rounded up to whole words: 20 by 20 cells with 32 bits a word give (400
  // + 31) / 32 = 13. A longer buffer from an earlier quadrant is kept and cleared.
  const size_t words =
      (static_cast<size_t>(std::max(xMax - xMin, 0)) * std::max(zMax - zMin, 0) + INT_BIT_COUNT - 1) / INT_BIT_COUNT;
  if (_mask.size() >= words) {
    std::fill(_mask.begin(), _mask.end(), 0);
  } else {
    _mask.assign(words, 0);
  }
}

bool TerrainMesher::MergeMask::GetMask(int x, int z) const {
  const int i = ToIndex(x, z);
  return _mask.at(i / INT_BIT_COUNT) >> (i % INT_BIT_COUNT) & 1;
}

void TerrainMesher::MergeMask::SetMask(int x, int z) {
  const int i = ToIndex(x, z);
  _mask.at(i / INT_BIT_COUNT) |= 1u << (i % INT_BIT_COUNT);
}

void TerrainMesher::SideMerge::Clear() {
  // A step count of 0 marks a closed run, which ScanWalls does not emit. The side is left as it
  // is, since ScanWalls sets it only once before the rows.
  stepCount = 0;
  cubeIndex = -1;
  x = z = countX = countZ = 0;
}

/// The heights and holes of one quadrant's build cells, with one more on every side, fetched on first use.
class TerrainMesher::HeightAndHoleCache {
 public:
  // The window is a square with the longer side of the quadrant plus a cell at either end: from
  // (8, 0) to (16, 8) it is 10 wide and covers x 7 to 16 and z -1 to 8. The larger of from and to
  // keeps a quadrant beyond the stage empty instead of negative. The size reads min and max, so
  // these have to stay declared before it.
  HeightAndHoleCache(const SceneData& stage, Vec2i from, Vec2i to, int lod)
      : min(from),
        max(glm::max(from, to)),
        _stage(stage),
        _lod(lod),
        _xMin(from.x - 1),
        _zMin(from.y - 1),
        _size(std::max(max.x - min.x, max.y - min.y) + 2) {
    const size_t count = static_cast<size_t>(_size) * _size;
    heightCache.assign(count, 0);
    isHoleCache.assign(count, false);
    useCache.assign(count, false);
  }

  /// A cell outside the window falls back to the first entry; inside a host editor that is logged.
  int ToIndex(int x, int z) const {
    if (x < _xMin || x >= _xMin + _size || z < _zMin || z >= _zMin + _size) {
      if (Engine::IsEditor()) Log::Error("----------ToIndex error {0} {1}", x, z);
      return 0;
    }
    return x - _xMin + (z - _zMin) * _size;
  }
  void CacheData(int index, int x, int z) {
    const SceneData::BlockTop cell = _stage.GetHeightAndHole(x, z, _lod);
    heightCache[index] = cell.h;
    isHoleCache[index] = cell.hole;
    useCache[index] = true;
  }
  SceneData::BlockTop GetHeightAndHoleFromCache(int x, int z) {
    const int index = ToIndex(x, z);
    if (!useCache[index]) CacheData(index, x, z);
    return {heightCache[index], static_cast<bool>(isHoleCache[index])};
  }
  uint8_t GetHeightFromCache(int x, int z) { return GetHeightAndHoleFromCache(x, z).h; }
  bool IsHole(int x, int z) { return GetHeightAndHoleFromCache(x, z).hole; }
  /// Compares with the stage's cell counts, whatever the level.
  bool GetHoleFromCache(int x, int z) {
    if (x < 0 || z < 0 || x >= _stage.Data().xCount || z >= _stage.Data().zCount) return false;
    return IsHole(x, z);
  }

  /// The quadrant, in build cells.
  const Vec2i min, max;

 private:
  const SceneData& _stage;
  int _lod;
  int _xMin, _zMin, _size;
  std::vector<uint8_t> heightCache;
  std::vector<bool> isHoleCache;
  std::vector<bool> useCache;
};

TerrainMesher::TerrainMesher(const SceneData& stage, int nodeID) : _stage(stage), _cellSize(stage.Data().CellSize) {
  const NodePlace place = stage.IDToXZD(nodeID);
  const int nodeLod = stage.Data().Depth - place.depth;
  // Scripts may set a positive bias; a build cell is never wider than the node.
  _lod = Clamp(nodeLod + SceneConfig::terrainLodBias, 0, nodeLod);
  // The span follows the node's own lod and not the biased one, so the bias changes the fineness
  // but not the area. Patch size 16 and node lod 2 give 64 cells; a bias of -1 then builds with
  // blocks of 2 by 2.
  _span = stage.Data().PatchSize << nodeLod;
  _firstCell = Vec2i(place.x, place.z) * _span;
  _cubeSize = _cellSize * static_cast<float>(1 << _lod);
}

Vec4 TerrainMesher::GetTopTangent(int rot) {
  constexpr std::array<Vec4, 4> kTables{TANGENT_TOP_0, TANGENT_TOP_1, TANGENT_TOP_2, TANGENT_TOP_3};
  return kTables[rot & CellUtil::CELL_ROT_MASK];
}

TerrainMesher::HeightAndHoleCache TerrainMesher::Quadrant(int index) const {
  // Bit 0 of the index picks the half along x and bit 1 the half along z, so 2 is the first half
  // in x and the second in z.
  const Vec2i half(index & 1, index >> 1);
  // The second half ends at the node's edge, so a node of an odd span keeps its last row and column.
  const Vec2i from = _firstCell + half * _span / 2;
  // The stage can end inside the node: with a stage 40 cells wide, a node of 64 gets 0 to 32 and
  // 32 to 40. At 24 cells the second half would run from 32 to 24, and the cache makes that empty.
  const Vec2i to = glm::min(_firstCell + (half + 1) * _span / 2, Vec2i(_stage.Data().xCount, _stage.Data().zCount));
  return {_stage, from >> _lod, to >> _lod, _lod};
}

int TerrainMesher::GetTexIndex(int x, int z) const {
  return CellUtil::GetTexIndex(_stage.GetCubeMask(x << _lod, z << _lod));
}

// Tops

bool TerrainMesher::Merge(HeightAndHoleCache& cells, int x, int z, TopMeshData& top) const {
  // The rectangle is grown greedily and need not be the largest: rows 5 5 5 2 and 5 5 5 5 give a
  // top of 3 by 2 and two single ones. False leaves nothing to draw, because the cell is a hole or
  // lies in an earlier top.
  top = {};
  if (_mergeMaskCache.GetMask(x, z)) return false;
  const SceneData::BlockTop start = cells.GetHeightAndHoleFromCache(x, z);
  top.h = start.h;
  if (start.hole) return false;
  // The start cell is not marked: the scan only moves on from it, and a later merge looks only at
  // cells beyond its own start.
  top = {x, z, start.h, _stage.GetRot(x, z, _lod), 1, 1};
  // A cell joins on equal height and rotation. The texture index plays no part, as AddData writes
  // none for tops.
  const auto matches = [&](int cx, int cz) {
    if (_mergeMaskCache.GetMask(cx, cz)) return false;
    const SceneData::BlockTop cell = cells.GetHeightAndHoleFromCache(cx, cz);
    return !cell.hole && cell.h == top.h && _stage.GetRot(cx, cz, _lod) == top.rot;
  };
  // Along x through the first row, then whole rows of that width.
  for (int nx = x + top.xCount; nx < cells.max.x; nx = x + top.xCount) {
    // The limit holds at lod 0 alone; coarser builds can merge up to the quadrant's edge.
    if (_lod == 0 && top.xCount >= MAX_MERGE_COUNT) break;
    bool all = true;
    for (int k = z; k < z + top.zCount && all; ++k) all = matches(nx, k);
    if (!all) break;
    for (int k = z; k < z + top.zCount; ++k) _mergeMaskCache.SetMask(nx, k);
    ++top.xCount;
  }
  for (int nz = z + top.zCount; nz < cells.max.y; nz = z + top.zCount) {
    if (_lod == 0 && top.zCount >= MAX_MERGE_COUNT) break;
    bool all = true;
    for (int k = x; k < x + top.xCount && all; ++k) all = matches(k, nz);
    if (!all) break;
    // Marked only once the whole row has matched; a cell marked for a row that then failed would
    // get no top at all.
    for (int k = x; k < x + top.xCount; ++k) _mergeMaskCache.SetMask(k, nz);
    ++top.zCount;
  }
  return true;
}

void TerrainMesher::ScanTops(HeightAndHoleCache& cells) const {
  _mergeMaskCache.Reset(cells.min.x, cells.max.x, cells.min.y, cells.max.y);
  TOP_MESH_DATA_CACHE.clear();
  for (int z = cells.min.y; z < cells.max.y; ++z) {
    for (int x = cells.min.x; x < cells.max.x; ++x) {
      TopMeshData top;
      if (Merge(cells, x, z, top)) TOP_MESH_DATA_CACHE.push_back(top);
    }
  }
}

TerrainMesher::Quad TerrainMesher::ToQuad(const TopMeshData& top) const {
  // The corner turns into stage cells and the height into world units, while the counts stay in
  // build cells: AddData multiplies them by _cubeSize. With a cube 2 high, h 3 becomes 6.
  return {Local({top.ix, top.iz}), _cubeSize.y * top.h, top.rot, {top.xCount, top.zCount}};
}

void TerrainMesher::EditorModeBuildTopMeshData(HeightAndHoleCache& cells, MeshData& meshData, int subIndex) const {
  ScanTops(cells);
  if (TOP_MESH_DATA_CACHE.empty()) return;
  const int n = static_cast<int>(TOP_MESH_DATA_CACHE.size());
  ListOf<Vec3>(meshData, MeshData::Vertices, 4 * n);
  ListOf<Vec4>(meshData, MeshData::Tangents, 4 * n);
  ListOf<int>(meshData, MeshData::LodTriangles0 + subIndex, 6 * n);
  for (const TopMeshData& top : TOP_MESH_DATA_CACHE) AddData(ToQuad(top), meshData, subIndex);
}

std::vector<MeshPosData> TerrainMesher::ExportTopMeshData(HeightAndHoleCache& cells) const {
  ScanTops(cells);
  std::vector<MeshPosData> records;
  records.reserve(TOP_MESH_DATA_CACHE.size());
  for (const TopMeshData& top : TOP_MESH_DATA_CACHE) {
    const Quad quad = ToQuad(top);
    records.push_back(ToRecord(quad.cell, quad.y, quad.rot, quad.count, 0, 0));
  }
  return records;
}

void TerrainMesher::AddData(const Quad& top, MeshData& mesh, int quadrant) const {
  if (top.count.x < 1 || top.count.y < 1) return;
  const int n = mesh.VertexCount();
  const Vec3 corner = Corner(top.cell, top.y);
  const Vec3 dx(_cubeSize.x * top.count.x, 0, 0);
  const Vec3 dz(0, 0, _cubeSize.z * top.count.y);
  Append<Vec3>(mesh, MeshData::Vertices, {corner, corner + dx, corner + dz, corner + dx + dz});
  AppendFour(mesh, MeshData::Tangents, GetTopTangent(top.rot));
  // The corners are the start, +x, +z and both, and the two triangles turn the same way.
  // OptimalBuildTopTriangle repeats this order for vertices it does not see, so change both
  // together.
  Append(mesh, MeshData::LodTriangles0 + quadrant, {n + 2, n + 1, n, n + 3, n + 1, n + 2});
}

// Walls

bool TerrainMesher::GetNeighborHeights(int x, int z, std::array<uint8_t, 9>& heights, bool moveStep,
                                       HeightAndHoleCache& dataCache, bool moveToX) {
  // The window holds rows of rising z with three x each, so element 4 is the centre and 5 its
  // neighbour at x + 1. A step along x or z shifts it and reads three cells instead of nine, which
  // is right only if the last call was for the cell before it in that direction. The answer tells
  // whether a cell read in this call was a hole.
  bool hole = false;
  const auto fetch = [&](int element, int cx, int cz) {
    const SceneData::BlockTop cell = dataCache.GetHeightAndHoleFromCache(cx, cz);
    heights[element] = cell.h;
    hole |= cell.hole;
  };
  if (!moveStep) {
    for (int a = 0; a < 3; ++a) {
      for (int j = 0; j < 3; ++j) fetch(a * 3 + j, std::max(0, x + j - 1), std::max(0, z + a - 1));
    }
  } else if (moveToX) {
    for (const int row : {0, 3, 6}) {
      // From low to high; the other way round, the middle value would be lost before it is copied.
      heights[row] = heights[row + 1];
      heights[row + 1] = heights[row + 2];
    }
    fetch(2, x + 1, z - 1);
    fetch(5, x + 1, z);
    fetch(8, x + 1, z + 1);
  } else {
    std::copy(heights.begin() + 3, heights.end(), heights.begin());
    fetch(6, x - 1, z + 1);
    fetch(7, x, z + 1);
    fetch(8, x + 1, z + 1);
  }
  return hole;
}

// Each pass handles two opposite sides. It walks along them and keeps one open run for each, which
// in a merged build grows while texture, height and steps stay equal, and is emitted when they
// change or the row ends. The answer is the highest cell top met, in world units.
float TerrainMesher::ScanWalls(HeightAndHoleCache& cells, bool merge, const EmitSide& emit) const {
  const float stepHeight = _cubeSize.y * Constants::HEIGHT_STEP;
  float maxTop = 0;
  const auto flush = [&](SideMerge& run) {
    if (std::max(run.countX, run.countZ) > 0 && run.stepCount > 0) emit(run);
    run.Clear();
  };
  // The walls that face z run along x, and the other way round.
  for (const auto& [along, firstSide] : {std::pair(0, SIDE_Z_NEG), std::pair(1, SIDE_X_NEG)}) {
    const int across = 1 - along;
    for (int i = 0; i < 2; ++i) {
      SIDE_MERGES[firstSide + i].side = firstSide + i;
      SIDE_MERGES[firstSide + i].Clear();
    }
    Vec2i cell;
    for (cell[across] = cells.min[across]; cell[across] < cells.max[across]; ++cell[across]) {
      // The window still belongs to the end of the last row, so the first cell reads all nine.
      bool moveStep = false;
      for (cell[along] = cells.min[along]; cell[along] < cells.max[along]; ++cell[along]) {
        const bool holeC = cells.GetHoleFromCache(cell.x, cell.y);
        // The unmerged builder refills the whole window for every cell.
        moveStep = !GetNeighborHeights(cell.x, cell.y, _heightCatch, moveStep, cells, along == 0) && merge;
        const int centre = _heightCatch[4];
        maxTop = std::max(maxTop, _cubeSize.y * centre);
        const int tex = GetTexIndex(cell.x, cell.y);
        for (int side = firstSide; side < firstSide + 2; ++side) {
          SideMerge& run = SIDE_MERGES[side];
          const int n = _heightCatch[FOUR_SIDE_NEIGHBOR[side]];
          const Vec2i towards(FOUR_SIDE_INDEX[2 * side], FOUR_SIDE_INDEX[2 * side + 1]);
          const bool holeN = cells.GetHoleFromCache(cell.x + towards.x, cell.y + towards.y);
          // Only whole steps make a wall. With a step of 2 heights, cells of 6 and 2 give 4 >> 1 =
          // 2 steps, standing on step 1.
          const int steps = (centre - n) >> Constants::HEIGHT_STEP_BIT;
          const bool visible = n < centre && !(merge && holeC && holeN) && steps > 0;
          // Only the count along the wall grows and the other stays 0, which AddWallBand relies on
          // to keep the wall flat.
          int& count = along == 0 ? run.countX : run.countZ;
          if (visible && merge && run.cubeIndex == tex && run.height == centre && run.stepCount == steps) {
            ++count;
            continue;
          }
          // Also reached when nothing is visible here, so that a gap ends the run and no wall
          // bridges it.
          flush(run);
          if (!visible) continue;
          // A side that faces up the axis starts at the cell's far edge: in build cells, (4, 6)
          // with towards (1, 0) gives (5, 6), while (-1, 0) stays at (4, 6).
          const Vec2i start = Local(cell + glm::max(towards, 0));
          run.cubeIndex = tex;
          run.x = start.x;
          run.z = start.y;
          run.height = centre;
          run.stepCount = steps;
          run.v = Corner(start, stepHeight * (n >> Constants::HEIGHT_STEP_BIT));
          count = 1;
        }
      }
      // Without this a run could carry on into the next row.
      for (int side = firstSide; side < firstSide + 2; ++side) flush(SIDE_MERGES[side]);
    }
  }
  return maxTop;
}

float TerrainMesher::EditorModeBuildSideMeshData(HeightAndHoleCache& cells, MeshData& meshData, int subIndex) const {
  ListOf<Vec3>(meshData, MeshData::Vertices, DEFAULT_SIDE_VERTEX_COUNT);
  ListOf<int>(meshData, MeshData::LodTriangles0 + subIndex, DEFAULT_SIDE_TRIANGLE_COUNT);
  return ScanWalls(cells, true, [&](const SideMerge& sm) { FillSideVertex(sm, meshData, subIndex); });
}

std::vector<MeshPosData> TerrainMesher::ExportSideMeshData(HeightAndHoleCache& cells, bool use_side_index) const {
  std::vector<MeshPosData> records;
  ScanWalls(cells, true, [&](const SideMerge& sm) {
    const int cubeIndex = use_side_index ? GetSideCubeIndex(sm.cubeIndex) : sm.cubeIndex;
    // The rotation field carries the side and the height field the wall's foot; RuntimeBuildSide
    // reads them back so.
    records.push_back(ToRecord({sm.x, sm.z}, sm.v.y, sm.side, {sm.countX, sm.countZ}, cubeIndex, sm.stepCount));
  });
  return records;
}

Vec4 TerrainMesher::GetSideUVNew(int cubeIndex, bool floor) const {
  // The first rectangle is for the top step and the second for the steps below; a texture without
  // any gives zeros.
  const std::span<const Vec4> uvs = _stage.GetSideTextureUV(cubeIndex);
  if (uvs.empty()) return {};
  // A side of one rectangle serves every step.
  return floor && uvs.size() > 1 ? uvs[1] : uvs[0];
}

int TerrainMesher::GetSideCubeIndex(int cubeIndex) const {
  const Vec4 uv = GetSideUVNew(cubeIndex, true);
  if (uv == Vec4()) return 0;
  // Eight columns to a row, each row 1.5 steps high: x at 3 UV_STEP and y at 3 UV_STEP give 3 + 8
  // * 2 = 19.
  return ToInt(uv.x / TerrainAtlas::UV_STEP) + 8 * ToInt(uv.y / (TerrainAtlas::UV_STEP * 1.5));
}

void TerrainMesher::AddWallBand(const SideMerge& sm, int from, int to, Vec4 uv, Vec2 v, MeshData& mesh,
                                int quadrant) const {
  const int side = sm.side;
  const std::array<Vec2, 2>& corners = FOUR_SIDE_VERTEX[side];
  const int n = mesh.VertexCount();
  const Vec2 extent = Vec2(sm.countX, sm.countZ) * _cubeSize.z;
  const float stepHeight = _cubeSize.y * Constants::HEIGHT_STEP;
  const auto place = [&](Vec2 end, int step) {
    return sm.v + Vec3(end.x * extent.x, step * stepHeight, end.y * extent.y);
  };
  // The coordinate can run past the rectangle on a long wall: start 0.25, width 0.125 and 3 cells
  // reach 0.25 + 0.375 = 0.625 where the corner's factor is 1. UV1 carries the rectangle itself to
  // each vertex.
  const auto texel = [&](int corner, float height) {
    return Vec4(uv.x + uv.z * FOUR_SIDE_UV[side][corner].x * std::max(sm.countX, sm.countZ), height,
                FOUR_SIDE_UV_Z[side], sm.cubeIndex);
  };
  Append(mesh, MeshData::Vertices,
         {place(corners[0], from), place(corners[1], from), place(corners[0], to), place(corners[1], to)});
  Append(mesh, MeshData::UV0, {texel(0, v.x), texel(1, v.x), texel(0, v.y), texel(1, v.y)});
  AppendFour(mesh, MeshData::UV1, uv);
  AppendFour(mesh, MeshData::Normals, FOUR_SIDE_NORMAL[side]);
  AppendFour(mesh, MeshData::Tangents, FOUR_SIDE_TANGENT[side]);
  Append(mesh, MeshData::LodTriangles0 + quadrant, {n, n + 1, n + 2, n + 3, n + 2, n + 1});
}

void TerrainMesher::FillSideVertex(const SideMerge& sm, MeshData& mesh, int quadrant) const {
  // The top step has its own band, and the steps below share one quad. For 4 steps the lower band
  // covers 3: it starts half a tile up and ends 1.5 tiles higher, at a tile's edge.
  const int below = sm.stepCount - 1;
  const Vec4 band = GetSideUVNew(sm.cubeIndex, false);
  AddWallBand(sm, below, sm.stepCount, band, {band.y, band.y + band.w}, mesh, quadrant);
  if (below < 1) return;
  // The tile is two steps high, and its upper half meets the top step.
  const Vec4 tile = GetSideUVNew(sm.cubeIndex, true);
  const float foot = tile.y + (below % 2) * 0.5f * tile.w;
  AddWallBand(sm, 0, below, tile, {foot, foot + below * 0.5f * tile.w}, mesh, quadrant);
}

// Corners are kept in stage cells: half a world unit each with the usual 2-unit cells, and right for any width.
MeshPosData TerrainMesher::ToRecord(Vec2i cell, float h, int rot, Vec2i count, int cubeIndex, int stepCount) {
  // The low 8 bits are stored, as the readers expect; a value that does not fit is logged: its node builds wrong.
  const auto byte = [](int value) {
    if (value < 0 || value > UINT8_MAX) Log::Error("TerrainMesher: the value {} does not fit a terrain record", value);
    return static_cast<uint8_t>(value);
  };
  return {byte(cell.x),  byte(cell.y),  byte(ToInt(h)),  byte(rot),
          byte(count.x), byte(count.y), byte(cubeIndex), byte(stepCount)};
}

// The three builds

float TerrainMesher::EditorModeBuildMesh(MeshData& topMeshData, MeshData& sideMeshData) const {
  float highest = 0;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    // The cache reaches one cell past the quadrant, so walls on its border are found. Each
    // quadrant has its own index list, while the vertices share one.
    HeightAndHoleCache cells = Quadrant(quadrant);
    EditorModeBuildTopMeshData(cells, topMeshData, quadrant);
    highest = std::max(highest, EditorModeBuildSideMeshData(cells, sideMeshData, quadrant));
  }
  return highest;
}

TerrrainMeshData TerrainMesher::ExportBuildMesh(bool use_side_index) const {
  TerrrainMeshData terrain;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    HeightAndHoleCache cells = Quadrant(quadrant);
    terrain.top.push_back({ExportTopMeshData(cells)});
    terrain.side.push_back({ExportSideMeshData(cells, use_side_index)});
  }
  return terrain;
}

void TerrainMesher::RuntimeAddData(const MeshPosData& r, MeshData& mesh, int quadrant) const {
  // The stored height is already in world units, as ToQuad worked it out for the export, so it is
  // not scaled again.
  AddData({{r.ix, r.iz}, static_cast<float>(r.h), r.rot, {r.xCount, r.zCount}}, mesh, quadrant);
}

void TerrainMesher::RuntimeBuildTop(const std::vector<TerrrainMeshDataS>& all_pos, MeshData& mesh) const {
  int n = 0;
  for (const TerrrainMeshDataS& quadrant : all_pos) n += static_cast<int>(quadrant.datas.size());
  ListOf<Vec3>(mesh, MeshData::Vertices, 4 * n);
  ListOf<Vec4>(mesh, MeshData::Tangents, 4 * n);
  for (int q = 0; q < std::min<int>(all_pos.size(), SceneConfig::CHILD_COUNT); ++q) {
    ListOf<int>(mesh, MeshData::LodTriangles0 + q, 6 * static_cast<int>(all_pos[q].datas.size()));
    for (const MeshPosData& record : all_pos[q].datas) RuntimeAddData(record, mesh, q);
  }
}

void TerrainMesher::RuntimeBuildSide(const std::vector<TerrrainMeshDataS>& all_pos, MeshData& mesh) const {
  const std::array<int, 4> TRIANGLE_LEN = TriangleLen(all_pos);
  for (int q = 0; q < std::min<int>(all_pos.size(), SceneConfig::CHILD_COUNT); ++q) {
    ListOf<int>(mesh, MeshData::LodTriangles0 + q, TRIANGLE_LEN[q]);
    for (const MeshPosData& r : all_pos[q].datas) {
      SideMerge sm;
      sm.side = r.rot & 3;
      sm.cubeIndex = r.cubeIndex;
      sm.x = r.ix;
      sm.z = r.iz;
      sm.countX = r.xCount;
      sm.countZ = r.zCount;
      sm.stepCount = r.stepCount;
      sm.v = Corner({r.ix, r.iz}, r.h);
      FillSideVertex(sm, mesh, q);
    }
  }
}

void TerrainMesher::RuntimeBuildMesh(const TerrrainMeshData& terrain, MeshData& topMeshData,
                                     MeshData& sideMeshData) const {
  RuntimeBuildTop(terrain.top, topMeshData);
  RuntimeBuildSide(terrain.side, sideMeshData);
}

void TerrainMesher::OptimalBuildTopTriangle(const std::vector<TerrrainMeshDataS>& all_pos, SubTriangles& subTriangles) {
  // k runs on through the quadrants because they share one vertex list: after two tops in the
  // first, the next starts with 10, 9, 8. The vertices must lie in record order, four to a top.
  int k = 0;
  for (size_t q = 0; q < std::min(all_pos.size(), subTriangles.size()); ++q) {
    std::vector<int>& list = subTriangles[q];
    list.reserve(6 * all_pos[q].datas.size());
    for (size_t i = 0; i < all_pos[q].datas.size(); ++i, ++k) {
      list.insert(list.end(), {4 * k + 2, 4 * k + 1, 4 * k, 4 * k + 3, 4 * k + 1, 4 * k + 2});
    }
  }
}

void TerrainMesher::OptimalBuildSideTriangle(const std::vector<TerrrainMeshDataS>& all_pos,
                                             SubTriangles& subTriangles) {
  const std::array<int, 4> TRIANGLE_LEN = TriangleLen(all_pos);
  // Counts quads, not walls: a first wall of 3 steps takes 0 and 1, so the next begins at vertex
  // 8.
  int m = 0;
  for (size_t q = 0; q < std::min(all_pos.size(), subTriangles.size()); ++q) {
    std::vector<int>& list = subTriangles[q];
    list.reserve(TRIANGLE_LEN[q]);
    for (const MeshPosData& record : all_pos[q].datas) {
      for (int quad = 0; quad < (record.stepCount > 1 ? 2 : 1); ++quad, ++m) {
        list.insert(list.end(), {4 * m, 4 * m + 1, 4 * m + 2, 4 * m + 3, 4 * m + 2, 4 * m + 1});
      }
    }
  }
}

void TerrainMesher::RuntimeBuilTriangle(const TerrrainMeshData& terrain, SubTriangles& topTriangles,
                                        SubTriangles& sideTriangles) {
  topTriangles = {};
  sideTriangles = {};
  OptimalBuildTopTriangle(terrain.top, topTriangles);
  OptimalBuildSideTriangle(terrain.side, sideTriangles);
}

StageResourceManager::StageFileInfo TerrainMesher::OptimalBuildTopAndSideMesh(const SceneData& /*stage*/, int nodeID,
                                                                              const Ref<Mesh>& /*topMesh*/,
                                                                              const Ref<Mesh>& /*sideMesh*/) {
  // What the engine would load into the meshes from the terrain file is its own business.
  return StageResourceManager::Instance().GetTerrainIndex(nodeID);
}

void TerrainMesher::ToWorld(int x, int z, float height, Vec3 cellSize, Vec3& worldPos) {
  worldPos = Vec3(cellSize.x * x, cellSize.y * height, cellSize.z * z);
}

void TerrainMesher::UEBuildTopMesh(HeightAndHoleCache& cells, MeshData& mesh) const {
  for (int z = cells.min.y; z < cells.max.y; ++z) {
    for (int x = cells.min.x; x < cells.max.x; ++x) {
      // The turn of the block's first cell, at every level.
      const uint16_t mask = _stage.GetCubeMask(x << _lod, z << _lod);
      const int rot = CellUtil::GetRot(mask);
      AddData({Local({x, z}), _cubeSize.y * cells.GetHeightFromCache(x, z), rot, {1, 1}}, mesh, 0);
      // AddData adds four corners, so GetTopUVNew has to give one coordinate for each, in the same
      // order.
      for (const Vec2& uv : TerrainAtlas::GetTopUVNew(CellUtil::GetTexIndex(mask), rot))
        Append(mesh, MeshData::UV0, {Vec4(uv, 0, 0)});
    }
  }
}

// A face is one cell long along its wall only: the start corner of a far side already lies on the cell's far edge,
// so the corner offsets scale by the counts of one (along) and zero (across), as in the merged walls.
void TerrainMesher::UEFillSideVertex(const SideMerge& wall, MeshData& mesh) const {
  const Vec4 band = GetSideUVNew(wall.cubeIndex, false);
  AddWallBand(wall, wall.stepCount - 1, wall.stepCount, band, {band.y, band.y + band.w}, mesh, 0);
  if (wall.stepCount < 2) return;
  const Vec4 tile = GetSideUVNew(wall.cubeIndex, true);
  // Each lower step is a quad of its own with half a tile, so v stays inside the rectangle;
  // WritePlainMesh drops UV1, which would carry it. Of 4 steps, the lower three take the upper,
  // the lower and the upper half.
  for (int step = 0; step < wall.stepCount - 1; ++step) {
    const float foot = tile.y + (step % 2 == 0 ? 0.5f * tile.w : 0);
    AddWallBand(wall, step, step + 1, tile, {foot, foot + 0.5f * tile.w}, mesh, 0);
  }
}

void TerrainMesher::UEBuildSideMesh(HeightAndHoleCache& cells, MeshData& mesh) const {
  // Without merging, each wall is one cell long, and walls between two holes are kept.
  ScanWalls(cells, false, [&](const SideMerge& wall) { UEFillSideVertex(wall, mesh); });
}

void TerrainMesher::UEBuildMesh(Mesh& topMesh, Mesh& sideMesh) const {
  MeshData top, side;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    HeightAndHoleCache cells = Quadrant(quadrant);
    UEBuildTopMesh(cells, top);
    UEBuildSideMesh(cells, side);
  }
  WritePlainMesh(top, topMesh);
  WritePlainMesh(side, sideMesh);
}

}  // namespace quorvel
