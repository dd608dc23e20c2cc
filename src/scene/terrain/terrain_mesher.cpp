#include "scene/terrain/terrain_mesher.h"

#include "engine/render/assets/mesh.h"
#include "scene/mesh_data.h"
#include "scene/scene_config.h"
#include "scene/terrain/terrain_atlas.h"

namespace quorvel {
namespace {

constexpr int kListCapacity = 512;

struct SideFacts {
  Vec2i neighbor;
  Vec4 tangent;
  /// The wall's two ends, as shares of its extent, and their u.
  Vec2 a, b;
  float ua, ub;
  float faceIndex;
};

constexpr std::array<SideFacts, TerrainMesher::FOUR_SIDE> kSides{{
    {{-1, 0}, {0, 0, -1, -1}, {0, 0}, {0, 1}, 1, 0, 5},
    {{1, 0}, {0, 0, 1, -1}, {1, 1}, {1, 0}, 0, 1, 4},
    {{0, -1}, {1, 0, 0, -1}, {1, 0}, {0, 0}, 1, 0, 7},
    {{0, 1}, {-1, 0, 0, -1}, {0, 1}, {1, 1}, 0, 1, 6},
}};

/// By rotation.
constexpr Vec4 kTopTangents[] = {{1, 0, 0, -1}, {0, 0, -1, -1}, {-1, 0, 0, -1}, {0, 0, 1, -1}};

template <class T>
std::vector<T>& ListOf(MeshData& mesh, int slot) {
  return mesh.GetDataSafeNew<T>(static_cast<MeshData::EMeshData>(slot), kListCapacity);
}

template <class T>
void Append(MeshData& mesh, int slot, std::initializer_list<T> values) {
  std::vector<T>& list = ListOf<T>(mesh, slot);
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
  mesh.SetIndices(ListOf<int>(data, MeshData::LodTriangles0));
}

}  // namespace

/// The build cells of one quadrant, with one more on every side.
class TerrainMesher::HeightAndHoleCache {
 public:
  HeightAndHoleCache(const SceneData& stage, Vec2i from, Vec2i to, int lod)
      : min(from), max(glm::max(from, to)), _width(max.x - min.x + 2) {
    _cells.reserve(_width * (max.y - min.y + 2));
    for (int z = min.y - 1; z <= max.y; ++z) {
      for (int x = min.x - 1; x <= max.x; ++x) _cells.push_back(stage.GetHeightAndHole(x, z, lod));
    }
  }

  size_t Count() const { return _cells.size(); }
  int ToIndex(int x, int z) const { return x - min.x + 1 + (z - min.y + 1) * _width; }
  SceneData::BlockTop operator()(int x, int z) const { return _cells[ToIndex(x, z)]; }

  const Vec2i min, max;

 private:
  int _width;
  std::vector<SceneData::BlockTop> _cells;
};

TerrainMesher::TerrainMesher(const SceneData& stage, int nodeID) : _stage(stage), _cellSize(stage.Data().CellSize) {
  const NodePlace place = stage.IDToXZD(nodeID);
  const int nodeLod = stage.Data().Depth - place.depth;
  _lod = Clamp(nodeLod + SceneConfig::terrainLodBias, 0, nodeLod);
  _span = stage.Data().PatchSize << nodeLod;
  _firstCell = Vec2i(place.x, place.z) * _span;
  _cubeSize = _cellSize * static_cast<float>(1 << _lod);
}

TerrainMesher::HeightAndHoleCache TerrainMesher::Quadrant(int index) const {
  const Vec2i half(index & 1, index >> 1);
  const Vec2i from = _firstCell + half * _span / 2;
  const Vec2i to = glm::min(_firstCell + (half + 1) * _span / 2, Vec2i(_stage.Data().xCount, _stage.Data().zCount));
  return {_stage, from >> _lod, to >> _lod, _lod};
}

void TerrainMesher::ScanTops(const HeightAndHoleCache& cells, const Emit& emit) const {
  std::vector<bool> merged(cells.Count());
  const auto isFree = [&](int x, int z) { return !merged[cells.ToIndex(x, z)] && !cells(x, z).hole; };
  for (int z = cells.min.y; z < cells.max.y; ++z) {
    for (int x = cells.min.x; x < cells.max.x; ++x) {
      if (!isFree(x, z)) continue;
      const int h = cells(x, z).h;
      const int rot = _stage.GetRot(x, z, _lod);
      // Takes the cells from `first` up to `end` of a row, if they all match.
      const auto take = [&](int first, int end, int row) {
        for (int i = first; i < end; ++i) {
          if (!isFree(i, row) || cells(i, row).h != h || _stage.GetRot(i, row, _lod) != rot) return false;
        }
        for (int i = first; i < end; ++i) merged[cells.ToIndex(i, row)] = true;
        return true;
      };
      Vec2i end(x + 1, z + 1);
      while (end.x < cells.max.x && take(end.x, end.x + 1, z)) ++end.x;
      while (end.y < cells.max.y && take(x, end.x, end.y)) ++end.y;
      emit({.cell = Local({x, z}), .y = _cubeSize.y * h, .rot = rot, .count = end - Vec2i(x, z)});
    }
  }
}

TerrainMesher::Quad TerrainMesher::WallAt(const HeightAndHoleCache& cells, Vec2i cell, int side, bool holesHide) const {
  const Vec2i towards = kSides[side].neighbor;
  const SceneData::BlockTop own = cells(cell.x, cell.y);
  const SceneData::BlockTop next = cells(cell.x + towards.x, cell.y + towards.y);
  if (next.h >= own.h || (holesHide && own.hole && next.hole)) return {};
  return {.cell = Local(cell + glm::max(towards, 0)),
          .y = _cubeSize.y * next.h,
          .rot = side,
          .count = {towards.x == 0, towards.y == 0},
          .cubeIndex = CellUtil::GetTexIndex(CubeMask(cell)),
          .stepCount = own.h - next.h};
}

void TerrainMesher::ScanWalls(const HeightAndHoleCache& cells, bool merge, const Emit& emit) const {
  // The walls that face z run along x, and the other way round.
  for (const auto& [along, firstSide] : {std::pair(0, SIDE_Z_NEG), std::pair(1, SIDE_X_NEG)}) {
    const int across = 1 - along;
    Vec2i cell;
    for (cell[across] = cells.min[across]; cell[across] < cells.max[across]; ++cell[across]) {
      Quad runs[2];
      for (cell[along] = cells.min[along]; cell[along] <= cells.max[along]; ++cell[along]) {
        for (int i = 0; i < 2; ++i) {
          Quad& run = runs[i];
          const Quad wall = cell[along] < cells.max[along] ? WallAt(cells, cell, firstSide + i, merge) : Quad();
          if (merge && wall.stepCount == run.stepCount && wall.cubeIndex == run.cubeIndex && wall.y == run.y) {
            ++run.count[along];
            continue;
          }
          if (run.stepCount > 0) emit(run);
          run = wall;
        }
      }
    }
  }
}

Vec4 TerrainMesher::GetSideUVNew(int cubeIndex, bool floor) const {
  const std::span<const Vec4> uvs = _stage.GetSideTextureUV(cubeIndex);
  return uvs.empty() ? Vec4() : floor ? uvs.back() : uvs.front();
}

int TerrainMesher::GetSideCubeIndex(int cubeIndex) const {
  const Vec4 uv = GetSideUVNew(cubeIndex, true);
  return ToInt(uv.x / TerrainAtlas::UV_STEP) + 8 * ToInt(uv.y / (TerrainAtlas::UV_STEP * 1.5));
}

void TerrainMesher::AddData(const Quad& top, MeshData& mesh, int quadrant) const {
  if (top.count.x < 1 || top.count.y < 1) return;
  const int n = mesh.VertexCount();
  const Vec3 corner = Corner(top);
  const Vec3 dx(_cubeSize.x * top.count.x, 0, 0);
  const Vec3 dz(0, 0, _cubeSize.z * top.count.y);
  Append<Vec3>(mesh, MeshData::Vertices, {corner, corner + dx, corner + dz, corner + dx + dz});
  AppendFour(mesh, MeshData::Tangents, kTopTangents[top.rot & CellUtil::CELL_ROT_MASK]);
  Append(mesh, MeshData::LodTriangles0 + quadrant, {n + 2, n + 1, n, n + 3, n + 1, n + 2});
}

void TerrainMesher::AddWallBand(const Quad& wall, int from, int to, Vec4 uv, Vec2 v, MeshData& mesh,
                                int quadrant) const {
  const SideFacts& side = At(kSides, wall.rot);
  const int n = mesh.VertexCount();
  const Vec2 extent = Vec2(wall.count) * _cubeSize.z;
  const auto place = [&](Vec2 end, int step) {
    return Corner(wall) + Vec3(end.x * extent.x, step * _cubeSize.y, end.y * extent.y);
  };
  const auto texel = [&](float u, float height) {
    return Vec4(uv.x + uv.z * u * std::max(wall.count.x, wall.count.y), height, side.faceIndex, wall.cubeIndex);
  };
  Append(mesh, MeshData::Vertices, {place(side.a, from), place(side.b, from), place(side.a, to), place(side.b, to)});
  Append(mesh, MeshData::UV0, {texel(side.ua, v.x), texel(side.ub, v.x), texel(side.ua, v.y), texel(side.ub, v.y)});
  AppendFour(mesh, MeshData::UV1, uv);
  AppendFour(mesh, MeshData::Normals, Vec3(side.neighbor.x, 0, side.neighbor.y));
  AppendFour(mesh, MeshData::Tangents, side.tangent);
  Append(mesh, MeshData::LodTriangles0 + quadrant, {n, n + 1, n + 2, n + 3, n + 2, n + 1});
}

void TerrainMesher::FillSideVertex(const Quad& wall, MeshData& mesh, int quadrant) const {
  const int below = wall.stepCount - 1;
  const Vec4 band = GetSideUVNew(wall.cubeIndex, false);
  AddWallBand(wall, below, wall.stepCount, band, {band.y, band.y + band.w}, mesh, quadrant);
  if (below < 1) return;
  // The tile is two steps high, and its upper half meets the top step.
  const Vec4 tile = GetSideUVNew(wall.cubeIndex, true);
  const float foot = tile.y + (below % 2) * 0.5f * tile.w;
  AddWallBand(wall, 0, below, tile, {foot, foot + below * 0.5f * tile.w}, mesh, quadrant);
}

float TerrainMesher::EditorModeBuildMesh(MeshData& top, MeshData& side) const {
  uint8_t highest = 0;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    const HeightAndHoleCache cells = Quadrant(quadrant);
    ScanTops(cells, [&](const Quad& quad) { AddData(quad, top, quadrant); });
    ScanWalls(cells, true, [&](const Quad& quad) { FillSideVertex(quad, side, quadrant); });
    for (int z = cells.min.y; z < cells.max.y; ++z) {
      for (int x = cells.min.x; x < cells.max.x; ++x) highest = std::max(highest, cells(x, z).h);
    }
  }
  return highest * _cubeSize.y;
}

MeshPosData TerrainMesher::ToRecord(const Quad& quad) const {
  const auto byte = [](int value) {
    if (value < 0 || value > UINT8_MAX) Log::Error("TerrainMesher: the value {} does not fit a terrain record", value);
    return static_cast<uint8_t>(value);
  };
  return {byte(quad.cell.x),  byte(quad.cell.y),  byte(ToInt(quad.y)),  byte(quad.rot),
          byte(quad.count.x), byte(quad.count.y), byte(quad.cubeIndex), byte(quad.stepCount)};
}

TerrrainMeshData TerrainMesher::ExportBuildMesh(bool use_side_index) const {
  TerrrainMeshData terrain;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    const HeightAndHoleCache cells = Quadrant(quadrant);
    std::vector<MeshPosData>& tops = terrain.top.emplace_back().datas;
    std::vector<MeshPosData>& walls = terrain.side.emplace_back().datas;
    ScanTops(cells, [&](const Quad& top) { tops.push_back(ToRecord(top)); });
    ScanWalls(cells, true, [&](Quad wall) {
      if (use_side_index) wall.cubeIndex = GetSideCubeIndex(wall.cubeIndex);
      walls.push_back(ToRecord(wall));
    });
  }
  return terrain;
}

void TerrainMesher::RuntimeBuildMesh(const TerrrainMeshData& terrain, MeshData& top, MeshData& side) const {
  const auto expand = [](const MeshPosData& r) {
    return Quad{{r.ix, r.iz}, static_cast<float>(r.h), r.rot, {r.xCount, r.zCount}, r.cubeIndex, r.stepCount};
  };
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    for (const MeshPosData& record : At(terrain.top, quadrant).datas) AddData(expand(record), top, quadrant);
    for (const MeshPosData& record : At(terrain.side, quadrant).datas) FillSideVertex(expand(record), side, quadrant);
  }
}

void TerrainMesher::UEBuildMesh(Mesh& topMesh, Mesh& sideMesh) const {
  MeshData top, side;
  for (int quadrant = 0; quadrant < SceneConfig::CHILD_COUNT; ++quadrant) {
    const HeightAndHoleCache cells = Quadrant(quadrant);
    for (int z = cells.min.y; z < cells.max.y; ++z) {
      for (int x = cells.min.x; x < cells.max.x; ++x) {
        const uint16_t mask = CubeMask({x, z});
        const int rot = CellUtil::GetRot(mask);
        AddData({.cell = Local({x, z}), .y = _cubeSize.y * cells(x, z).h, .rot = rot, .count = {1, 1}}, top, 0);
        for (const Vec2& uv : TerrainAtlas::GetTopUVNew(CellUtil::GetTexIndex(mask), rot))
          Append(top, MeshData::UV0, {Vec4(uv, 0, 0)});
      }
    }
    ScanWalls(cells, false, [&](const Quad& wall) {
      const Vec4 band = GetSideUVNew(wall.cubeIndex, false);
      const Vec4 tile = GetSideUVNew(wall.cubeIndex, true);
      AddWallBand(wall, wall.stepCount - 1, wall.stepCount, band, {band.y, band.y + band.w}, side, 0);
      for (int step = 0; step < wall.stepCount - 1; ++step) {
        const float foot = tile.y + (step % 2 == 0 ? 0.5f * tile.w : 0);
        AddWallBand(wall, step, step + 1, tile, {foot, foot + 0.5f * tile.w}, side, 0);
      }
    });
  }
  WritePlainMesh(top, topMesh);
  WritePlainMesh(side, sideMesh);
}

}  // namespace quorvel
