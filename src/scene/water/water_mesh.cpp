// The water surface meshes of the stage: one per node and level, built from the cells that the water covers.
#include <map>

#include "foundation/console.h"
#include "scene/game_scene.h"
#include "scene/scene_config.h"
#include "scene/water/water_util.h"
#include "stage/scene_data.h"

namespace quorvel {
namespace {

// Interior cells are merged into large rectangles, edge cells are cut into small quads, and border
// cells lie beyond the water and get no triangles. Above level 0 every block stays interior.
enum CellClass { kInterior = 0, kEdge = 1, kBorder = 2 };

struct VertexData {
  Vec3 pos;
  Color color;
};

/// A run of interior cells along x, from `start` to `end`, both included.
struct Run {
  // The y of both ends holds the cell's z; merging rows moves only `end.y`.
  Vec2i start, end;
};

// The runs of one row, or of consecutive rows with the same x ranges, of which `lastZ` is the
// last.
struct RectGroup {
  int lastZ = 0;
  std::vector<Run> runs;
};

// The largest count accepted: 64999 vertices pass, 65000 give an empty mesh.
constexpr int kMaxVertices = 64999;

// 0 is low x and low z, 1 high x, 2 high z, 3 both. A cell on a middle line belongs to the higher
// side.
int Quadrant(int x, int z, int midX, int midZ) { return (x < midX ? 0 : 1) + (z < midZ ? 0 : 2); }

}  // namespace

Ref<OceanMeshData> WaterUtil::FillPatchMeshDataNew(int nodeID, std::span<const int> cells, int rectCount, int lod,
                                                   uint8_t height, const Ref<OceanSeedData>& seed) {
  const Ref<SceneData> stage = GameScene::CurrentData();
  if (!stage) {
    _heightCache.Clear();
    return MakeRef<OceanMeshData>();
  }
  return FillPatchMeshDataNew(*stage, nodeID, cells, rectCount, lod, height, seed);
}

Ref<OceanMeshData> WaterUtil::FillPatchMeshDataNew(const SceneData& sceneData, int nodeID, std::span<const int> cells,
                                                   int rectCount, int lod, uint8_t height,
                                                   const Ref<OceanSeedData>& seed, OceanCellIndex* oceanCells) {
  // The cache key holds neither stage nor level, so heights from an earlier build must go before
  // this one reads any.
  _heightCache.Clear();
  // Makes GetCellHeightLodFromCache read this stage, which need not be the current one. The scope
  // exit resets it on every return, the early one included.
  _buildStage = &sceneData;
  const ScopeExit done([] { _buildStage = nullptr; });
  auto result = MakeRef<OceanMeshData>();
  const SceneData* data = &sceneData;
  // Later steps divide by the column count and by `rectCount`, so neither may be zero.
  if (data->Data().xCount <= 0 || rectCount <= 0) return result;
  const AssetDataBase& stage = data->Data();
  const int R = rectCount, L = lod, scale = 1 << L;
  const float cs = stage.CellSize3d * static_cast<float>(scale);
  const float y0 = stage.CellHeight * height + HEIGHT_OFFSET;
  // Rounded up so that a partial block at the far border keeps its own column: 10 cells at level 2
  // give (10 + 3) / 4 = 3.
  const int W = (stage.xCount + scale - 1) / scale, rows = (stage.zCount + scale - 1) / scale;
  const NodePlace node = data->IDToXZD(nodeID);
  const float nodeSize = data->GetDepthNodeSize(node.depth);
  const Vec3 origin(nodeSize * static_cast<float>(node.x), 0, nodeSize * static_cast<float>(node.z));
  const int P = stage.PatchSize;
  const int midX = ToInt((HEIGHT_OFFSET + static_cast<float>(node.x)) * static_cast<float>(P));
  const int midZ = ToInt((HEIGHT_OFFSET + static_cast<float>(node.z)) * static_cast<float>(P));
  // A row of W blocks has R * W + 1 vertices, as neighbours share theirs: with R = 2, vertex
  // column 2 is both the right side of block 0 and the left side of block 1.
  const int64_t stride = int64_t{R} * W + 1;

  OrderedMap<int, int> classes;
  for (const int cell : cells) {
    const Vec2i xz = data->CellIndexToXZ(cell);
    // Several cells can fall into one block, which still gets a single entry.
    classes.TryAdd((xz.x >> L) + W * (xz.y >> L), kInterior);
  }
  if (L == 0) {
    // The seed's ocean on the lines just outside the node carries on into the next node, so it is no shore here.
    OceanCellIndex ownIndex;
    const OrderedSet<int>* ocean = seed ? &(oceanCells ? *oceanCells : ownIndex).Of(*seed) : nullptr;
    const auto outside = [&](int cell) {
      if (!ocean || !ocean->Contains(cell)) return false;
      const Vec2i xz = data->CellIndexToXZ(cell);
      return xz.x == node.x * P - 1 || xz.y == node.z * P - 1 || xz.x == (node.x + 1) * P || xz.y == (node.z + 1) * P;
    };
    for (const int cell : cells) {
      const Vec2i xz = data->CellIndexToXZ(cell);
      bool edge = false;
      for (const Vec2i& step : {Vec2i(0, -1), Vec2i(-1, 0), Vec2i(0, 0), Vec2i(1, 0), Vec2i(0, 1)}) {
        const int next = data->ToCellIndexI(xz.x + step.x, xz.y + step.y);
        if (outside(next)) continue;
        // The water cells were all entered before this loop, so an unknown neighbour is not among
        // them. It is entered once as border, and later cells that touch it find it and become
        // edges as well.
        if (const int* known = classes.Find(next)) {
          edge |= *known == kBorder;
        } else {
          classes.Add(next, kBorder);
          edge = true;
        }
      }
      // At level 0 the block key equals the cell index, which this lookup relies on.
      if (edge) classes.At(cell) = kEdge;
    }
  }

  OrderedMap<int64_t, VertexData> vertices;
  const auto keyOf = [&](int a, int b) { return a + int64_t{b} * stride; };
  const auto forEachVertex = [&](int key, auto&& visit) {
    const int lx = key % W, lz = key / W;
    for (int j = 0; j <= R; ++j) {
      for (int k = 0; k <= R; ++k) visit(lx, lz, k, j, keyOf(R * lx + k, R * lz + j));
    }
  };
  for (const auto& [key, kind] : classes) {
    forEachVertex(key, [&](int lx, int lz, int k, int j, int64_t vertexKey) {
      // Blocks share the vertices on their sides; the first block to reach one places it.
      if (vertices.Contains(vertexKey)) return;
      const float fk = static_cast<float>(k) / static_cast<float>(R),
                  fj = static_cast<float>(j) / static_cast<float>(R);
      float x = cs * (fk + static_cast<float>(lx)), z = cs * (fj + static_cast<float>(lz));
      // Only vertices on the outer border of the stage move, which widens the water there by
      // `EDGE_WIDTH`.
      if (lx == 0 && k == 0) {
        x -= EDGE_WIDTH;
      } else if (lx == W - 1 && k == R) {
        x += EDGE_WIDTH;
      }
      if (lz == 0 && j == 0) {
        z -= EDGE_WIDTH;
      } else if (lz == rows - 1 && j == R) {
        z += EDGE_WIDTH;
      }
      // Positions are relative to the node's corner, the point that FillMeshDataNew gives the
      // piece as its position. Alpha carries the interpolated water depth.
      vertices.Add(vertexKey, {Vec3(x, y0, z) - origin, Color(0, 0, 0, TriLerp(height, cs, lx, lz, fk, fj, L))});
    });
  }
  // Red marks the shore. Edge and border blocks write it first, then interior blocks put 0 on the
  // vertices they share with them. In the other order, a red corner of a merged rectangle would
  // fade across its whole area.
  for (const int pass : {0, 1}) {
    for (const auto& [key, kind] : classes) {
      if ((kind == kInterior) != (pass == 1)) continue;
      forEachVertex(key, [&](int lx, int lz, int k, int j, int64_t vertexKey) {
        VertexData* vertex = vertices.Find(vertexKey);
        if (!vertex) return;
        const float fk = static_cast<float>(k) / static_cast<float>(R);
        const float fj = static_cast<float>(j) / static_cast<float>(R);
        vertex->color.r = pass == 0 ? EdgeLerp(height, cs, lx, lz, fk, fj, L) : 0;
      });
    }
  }

  // Interior cells become runs along x, and runs of consecutive rows that match become rectangles.
  OrderedMap<int, std::vector<int>> rowCells;
  for (const auto& [key, kind] : classes) {
    if (kind != kInterior) continue;
    std::vector<int>& row = rowCells[key / W];
    // Kept sorted, since a run below can only grow by the x that follows its end.
    row.insert(std::upper_bound(row.begin(), row.end(), key % W), key % W);
  }
  std::map<int, std::vector<Run>> runsByZ;
  for (const auto& [z, row] : rowCells) {
    std::vector<Run>& runs = runsByZ[z];
    for (const int x : row) {
      // A run stops at `midX` so that it lies in one quadrant: with `midX` 4, the cells 2 to 5
      // give the runs 2-3 and 4-5.
      if (!runs.empty() && x == runs.back().end.x + 1 && x != midX) {
        runs.back().end.x = x;
      } else {
        runs.push_back({{x, z}, {x, z}});
      }
    }
  }
  std::vector<RectGroup> rectangles;
  std::optional<RectGroup> pending;
  for (const auto& [z, runs] : runsByZ) {
    // The map yields rows in ascending z, so only the pending group can go on. A gap, a differing
    // run or the line `midZ` starts a new group.
    const bool merges = pending && z != midZ && pending->lastZ == z - 1 && pending->runs.size() == runs.size() &&
                        std::ranges::equal(pending->runs, runs, [](const Run& a, const Run& b) {
                          return a.start.x == b.start.x && a.end.x == b.end.x;
                        });
    if (merges) {
      for (Run& run : pending->runs) run.end.y = z;
      pending->lastZ = z;
      continue;
    }
    if (pending) rectangles.push_back(std::move(*pending));
    pending = RectGroup{z, runs};
  }
  // The last group has no following row to push it.
  if (pending) rectangles.push_back(std::move(*pending));

  std::array<std::vector<int64_t>, 4> quadrants;
  const auto addQuad = [&](int quadrant, std::initializer_list<int64_t> keys) {
    quadrants[quadrant].insert(quadrants[quadrant].end(), keys);
  };
  for (const auto& [key, kind] : classes) {
    if (kind != kEdge) continue;
    const int lx = key % W, lz = key / W;
    for (int r = 0; r < R; ++r) {
      for (int c = 0; c < R; ++c) {
        const int64_t K = keyOf(R * lx + c, R * lz + r), U = K + stride;
        const float fc = static_cast<float>(c) / static_cast<float>(R);
        const float fr = static_cast<float>(r) / static_cast<float>(R);
        const int quadrant = Quadrant(lx, lz, midX, midZ);
        // The diagonal turns with the part of the block. With R = 2 and a `HEIGHT_OFFSET` of one
        // half, the four diagonals join the middles of the block's sides into a diamond. Both
        // branches keep the same winding.
        if ((fc < HEIGHT_OFFSET && fr < HEIGHT_OFFSET) || (fc >= HEIGHT_OFFSET && fr >= HEIGHT_OFFSET)) {
          addQuad(quadrant, {K, U, K + 1, K + 1, U, U + 1});
        } else {
          addQuad(quadrant, {K, U, U + 1, K, U + 1, K + 1});
        }
      }
    }
  }
  for (const RectGroup& group : rectangles) {
    for (const Run& run : group.runs) {
      // Four corners suffice for any size. With R = 2, x from 3 to 5 and z from 4 to 6, they lie
      // at vertex columns 6 and 12 and rows 8 and 14, so J is 6.
      const int64_t I = keyOf(R * run.start.x, R * run.start.y), G = keyOf(R * run.start.x, R * (run.end.y + 1));
      const int64_t J = int64_t{run.end.x - run.start.x + 1} * R;
      addQuad(Quadrant(run.start.x, run.start.y, midX, midZ), {I, G, I + J, I + J, G, G + J});
    }
  }

  // Only the vertices that a triangle uses are kept, in the order of their first use.
  OrderedMap<int64_t, int> used;
  std::vector<VertexData> output;
  std::array<std::vector<int>, 4> triangles;
  for (int q = 0; q < 4; ++q) {
    for (const int64_t key : quadrants[q]) {
      // Taken before the push, so it is the position that a new vertex gets. The numbering runs on
      // through all four quadrants, which can therefore share vertices.
      int index = static_cast<int>(output.size());
      Guarded([&] {
        if (const int* known = used.Find(key)) {
          index = *known;
          return;
        }
        output.push_back(vertices.At(key));
        used.Add(key, index);
      });
      triangles[q].push_back(index);
    }
  }
  // Checked before anything is copied to the result, so a mesh over the limit comes back empty,
  // not cut off.
  if (output.size() > kMaxVertices) {
    Console::Error::WriteLine("WaterUtil::CreatePatchWaterMesh MeshDataCache.VerticeCache.Count >= 65000");
    return result;
  }
  for (const VertexData& vertex : output) {
    result->vertices.push_back(vertex.pos);
    result->colors.push_back(vertex.color);
  }
  for (int q = 0; q < 4; ++q) result->SubTriangles(q) = std::move(triangles[q]);
  return result;
}

OptionalList<Ref<OceanMesh>> WaterUtil::FillMeshDataNew(GameScene& scene, const Ref<OceanSeedData>& seed,
                                                        const TitledProgress& progress) {
  const Ref<SceneData> stage = scene.GetSceneData();
  return stage ? FillMeshDataNew(*stage, seed, progress) : std::nullopt;
}

// Builds the triangles of one listed piece. If no seed has its id, null is passed on, and at level
// 0 water that carries on into the next node then counts as shore too.
Ref<OceanMeshData> WaterUtil::BuildMeshOf(const SceneData& stage, const WaterAsset& water, const OceanMesh& piece,
                                          OceanCellIndex* oceanCells) {
  const auto seed = std::ranges::find_if(
      water.oceanSeeds, [&](const Ref<OceanSeedData>& each) { return each && each->id == piece.seedID; });
  return FillPatchMeshDataNew(stage, piece.nodeID(), piece.cells, WATER_CELL_RECT, piece.lod(), piece.height,
                              seed != water.oceanSeeds.end() ? *seed : nullptr, oceanCells);
}

// Makes the set of a seed's cells on the first request. The key is the seed's address, so the seed
// must stay in place, and later changes to its cells go unnoticed.
const OrderedSet<int>& OceanCellIndex::Of(const OceanSeedData& seed) {
  const auto [at, added] = _bySeed.try_emplace(&seed);
  if (added) {
    for (const int cell : seed.oceanCells) at->second.Add(cell);
  }
  return at->second;
}

// Lists the pieces without building triangles: cells are grouped by owning node at each level,
// thinned to one per block, then wrapped. Nothing to cover gives nullopt, while a cancelled run
// gives the pieces made so far.
OptionalList<Ref<OceanMesh>> WaterUtil::FillMeshDataNew(const SceneData& sceneData, const Ref<OceanSeedData>& seed,
                                                        const TitledProgress& progress) {
  const SceneData* data = &sceneData;
  if (!seed || data->Data().xCount <= 0 || seed->oceanCells.empty()) return std::nullopt;
  const AssetDataBase& stage = data->Data();
  const int depth = stage.Depth;
  const int levels = std::max(SceneConfig::visibleLod - 1, depth);
  OrderedMap<int, std::vector<int>> nodeCells;
  // Each pass enters the cells under the nodes one depth higher up: with `Depth` 4 and
  // `visibleLod` 4, max(3, 4) = 4 passes visit the depths 4, 3, 2 and 1.
  for (int f = 0; f < levels; ++f) {
    for (const int cell : seed->oceanCells) {
      const Vec2i xz = data->CellIndexToXZ(cell);
      const float cx = stage.CellSize3d * static_cast<float>(xz.x) + stage.HalfCellSize3d;
      const float cz = stage.CellSize3d * static_cast<float>(xz.y) + stage.HalfCellSize3d;
      nodeCells[data->GetOwnerID(cx, cz, depth - f)].push_back(cell);
    }
  }
  for (auto& [id, list] : nodeCells) {
    const int s = depth - data->GetDepth(id);
    if (s <= 0) continue;
    OrderedMap<int, int> blocks;
    for (const int cell : list) {
      const Vec2i xz = data->CellIndexToXZ(cell);
      // The last cell seen stands for its whole block. At s = 1 the cells (4, 6), (5, 6), (4, 7)
      // and (5, 7) all fall into block (2, 3), and the build shifts the kept cell to that block
      // again.
      blocks[(xz.x >> s) + (stage.xCount >> s) * (xz.y >> s)] = cell;
    }
    list = blocks.Values();
  }
  std::vector<Ref<OceanMesh>> result;
  int done = 0;
  for (const auto& [id, list] : nodeCells) {
    if (progress && progress("计算水面网格", static_cast<float>(done) / static_cast<float>(nodeCells.Count())))
      return result;
    ++done;
    const NodePlace node = data->IDToXZD(id);
    const int level = depth - node.depth;
    // A `maxLod` of -1 sets no limit; otherwise levels coarser than it get no piece.
    if (seed->maxLod != -1 && seed->maxLod < level) continue;
    Guarded([&, &id = id, &list = list] {
      const Ref<OceanMesh> piece = OceanMesh::CreateTarget();
      piece->seedID = seed->id;
      piece->height = seed->height;
      piece->SetNodeID(id);
      piece->SetLod(level);
      const float size = data->GetDepthNodeSize(node.depth);
      piece->SetPos({size * static_cast<float>(node.x), 0, size * static_cast<float>(node.z)});
      piece->cells = list;
      piece->material = seed->material;
      result.push_back(piece);
    });
  }
  return result;
}

// The value at a cell's centre. Edge mode gives 1 where the ground is higher than the water;
// otherwise it is the depth, never negative: height 5 over ground 3 with cell size 2 gives 4.
// Ground level with the water gives 0 in both modes.
float WaterUtil::CellValue(int height, float cellSize, int x, int z, bool edgeMode, int lod) {
  const int c = GetCellHeightLodFromCache(x, z, lod);
  if (edgeMode) return c > height ? 1.0f : 0.0f;
  return static_cast<float>(std::max(0, height - c)) * cellSize;
}

// Values belong to cell centres, so the quarter of the cell that holds the point decides which
// four centres surround it. Their square is split along the diagonal through the centre of (x, z),
// and the triangle's helper gets the offsets from the centre of its own base cell: for base z + 1,
// an `fz` of 0.75 becomes -0.75.
float WaterUtil::Lerp(int height, float cellSize, int x, int z, float fx, float fz, int lod, bool edgeMode) {
  const float h = HEIGHT_OFFSET;
  if (fx <= h && fz <= h) {
    return fx >= fz ? DownRightTriLerp(height, cellSize, x, z, fx - 0.5f, fz - 0.5f, edgeMode, lod)
                    : UpLeftTriLerp(height, cellSize, x, z, fx - 0.5f, fz - 0.5f, edgeMode, lod);
  }
  if (fx > h && fz <= h) {
    return fx + fz <= 1 ? DownLeftTriLerp(height, cellSize, x, z, fx - 0.5f, fz - 0.5f, edgeMode, lod)
                        : UpRightTriLerp(height, cellSize, x, z, fx - 0.5f, fz - 0.5f, edgeMode, lod);
  }
  if (fx <= h) {
    return fx + fz <= 1 ? DownLeftTriLerp(height, cellSize, x - 1, z + 1, fx + 0.5f, fz - 1.5f, edgeMode, lod)
                        : UpRightTriLerp(height, cellSize, x - 1, z + 1, fx + 0.5f, fz - 1.5f, edgeMode, lod);
  }
  return fx >= fz ? DownRightTriLerp(height, cellSize, x + 1, z + 1, fx - 1.5f, fz - 1.5f, edgeMode, lod)
                  : UpLeftTriLerp(height, cellSize, x + 1, z + 1, fx - 1.5f, fz - 1.5f, edgeMode, lod);
}

float WaterUtil::TriLerp(int height, float cellSize, int x, int z, float fx, float fz, int lod) {
  return Lerp(height, cellSize, x, z, fx, fz, lod, false);
}

float WaterUtil::EdgeLerp(int height, float cellSize, int x, int z, float fx, float fz, int lod) {
  return Lerp(height, cellSize, x, z, fx, fz, lod, true);
}

// Interpolates along z on two sides of the triangle, then along x between them, where they are t
// apart. With p = 4, q = 2 and s = 0 at (-0.5, -0.25), t is 0.75, a 1.5 and b 3, which gives 2.5.
float WaterUtil::UpLeftTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod) {
  const float p = CellValue(height, cellSize, x, z, edgeMode, lod);
  const float q = CellValue(height, cellSize, x - 1, z, edgeMode, lod);
  const float s = CellValue(height, cellSize, x - 1, z - 1, edgeMode, lod);
  // The triangle narrows to the corner s here, and the division by t would be by zero.
  if (fz == -1) return s;
  const float t = fz + 1;
  const float a = s + t * (q - s), b = s + t * (p - s);
  return a + (fx + 1) * (b - a) / t;
}

float WaterUtil::DownRightTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode,
                                  int lod) {
  const float p = CellValue(height, cellSize, x, z, edgeMode, lod);
  const float q = CellValue(height, cellSize, x, z - 1, edgeMode, lod);
  const float s = CellValue(height, cellSize, x - 1, z - 1, edgeMode, lod);
  // Only the corner p is left at this height, and the width -fz that the last line divides by is
  // zero.
  if (fz == 0) return p;
  const float t = fz + 1;
  const float a = s + t * (p - s), c = q + t * (p - q);
  return a - (fx - fz) * (c - a) / fz;
}

float WaterUtil::UpRightTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod) {
  const float p = CellValue(height, cellSize, x, z, edgeMode, lod);
  const float q = CellValue(height, cellSize, x + 1, z, edgeMode, lod);
  const float s = CellValue(height, cellSize, x + 1, z - 1, edgeMode, lod);
  if (fz == -1) return s;
  const float t = fz + 1;
  const float a = s + t * (p - s), b = s + t * (q - s);
  // The diagonal lies at x = -fz, so fx + fz is the distance from it.
  return a + (fx + fz) * (b - a) / t;
}

float WaterUtil::DownLeftTriLerp(int height, float cellSize, int x, int z, float fx, float fz, bool edgeMode, int lod) {
  const float p = CellValue(height, cellSize, x, z, edgeMode, lod);
  const float q = CellValue(height, cellSize, x, z - 1, edgeMode, lod);
  const float s = CellValue(height, cellSize, x + 1, z - 1, edgeMode, lod);
  if (fz == 0) return p;
  const float t = fz + 1;
  const float a = q + t * (p - q), b = s + t * (p - s);
  // Here a lies on the side at x = 0 and b on the diagonal at x = -fz, so -fx / fz is the share of
  // the way between them.
  return a - (fx / fz) * (b - a);
}

// Reads the stage being built, or the current one outside a build; with neither, the ground counts
// as 0.
uint8_t WaterUtil::GetCellHeightLodFromCache(int x, int z, int lod) {
  const Ref<SceneData> current = _buildStage ? nullptr : GameScene::CurrentData();
  const SceneData* data = _buildStage ? _buildStage : current.Get();
  if (!data) return 0;
  const int columns = data->Data().xCount;
  // A column beyond either border would share its key with a cell of the row before or after.
  if (x < 0 || x >= columns) return data->GetCellHeightLod(x, z, lod);
  const int key = x + z * columns;
  if (const uint8_t* known = _heightCache.Find(key)) return *known;
  return _heightCache.Add(key, data->GetCellHeightLod(x, z, lod));
}

// Undoes the block key of a level, with the width rounded up as in the build: 10 columns at level
// 2 are 3 blocks wide, so index 7 is x 1, z 2. Without a stage the width is 1, and the result is
// true in either case.
bool WaterUtil::IndexToXZ(int index, int lod, int& x, int& z) {
  const Ref<SceneData> data = GameScene::CurrentData();
  const int scale = 1 << lod;
  const int width = data ? (data->Data().xCount + scale - 1) / scale : 1;
  x = index % std::max(width, 1);
  z = index / std::max(width, 1);
  return true;
}

}  // namespace quorvel
