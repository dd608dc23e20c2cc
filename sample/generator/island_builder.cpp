/*
 * Shapes an island from layers of noise and writes it into a blank editor stage. BuildIsland first
 * registers a texture for each ground, then walks the cells row by row: Shape answers a height and
 * a ground, and a SceneData over the same stage stores them with the cell's walking rules. No
 * random state is kept, so the same arguments give the same terrain. Noise also serves the code
 * that paints the atlases and digs the lakes.
 */
#include "island_builder.h"

#include "stage/scene_data.h"

namespace quorvel::sample {
namespace {

// In the order of Ground: the position is the texture index that BuildIsland stores in a cell.
constexpr const char* kGroundNames[kGroundCount] = {"grass", "sand", "rock", "road", "sea", "snow", "forest"};
// AddWater finds the sea by its cell type and has its own constants for that type and for the sea
// level, so the two files must agree.
constexpr int kSeaLevel = 2;
constexpr int kSeaCellType = 1;

float Hash(uint32_t x, uint32_t z) {
  uint32_t mixed = x * 374761393u + z * 668265263u;
  mixed = (mixed ^ mixed >> 13) * 1274126177u;
  return (mixed >> 16) / 65535.0f;
}

struct Cell {
  int height;
  Ground ground;
};

Cell Shape(int x, int z, int cells) {
  const float half = cells / 2.0f;
  const float dx = x - half, dz = z - half;
  const auto bumps = [&](float size) { return Noise({x / size + size, z / size}); };
  const float detail = bumps(14);
  // 0 on the shore, and 1 well inland.
  const float inland = (0.86f * half - std::hypot(dx, dz)) / std::min(half * 0.6f, 70.0f) + (bumps(48) - 0.5f) * 0.5f;
  // With 1024 cells the shore lies about 440 cells from the middle, and the noise shifts it by up
  // to 17.5 either way.
  if (inland <= 0) return {kSeaLevel, kSea};

  const float fromRoad = std::min(std::abs(dz - 14 * std::sin(dx / 37)), std::abs(dx - 14 * std::sin(dz / 45)));
  // 0 within 3 cells of a road and at most 1 from 25 cells on, so the hills and cliffs leave the
  // roads on gentle ground.
  const float wild = Clamp01((fromRoad - 3) / 22) * Clamp01(inland - 0.2f);
  const float ridge = bumps(56) * 0.88f + detail * 0.12f;
  const float cliffs = (ridge > 0.56f ? 7 : 0) + (ridge > 0.7f ? 9 : 0);
  // Land starts at 3, one above the sea, and can reach at most 3 + 9 + 46 = 58.
  const int height =
      kSeaLevel + 1 + ToInt(Clamp01(inland) * (2 + 7 * bumps(90)) + wild * (ridge * ridge * 30 + cliffs));
  if (inland < 0.18f + detail * 0.1f) return {height, kSand};
  if (fromRoad < 2) return {height, kRoad};
  const float climate = height + detail * 5;
  return {height, climate > 46 ? kSnow : climate > 28 ? kRock : detail > 0.62f ? kForest : kGrass};
}

void AddTextures(EditorStageAsset& stage) {
  for (int index = 0; const char* name : kGroundNames) {
    const auto top = stage.textureAsset->texture_list.emplace_back(TextureTarget::CreateTarget(0, index));
    const auto side = stage.textureAsset->texture_side_list.emplace_back(TextureSideTarget::CreateTarget(0, index));
    const auto relation = TextureRelationTarget::CreateTarget(0, index);
    const auto link =
        relation->texture_relation.emplace_back(TextureSideRelationData::CreateTarget(relation->GUID(), 0));
    top->name = top->key = top->music_index = side->name = side->key = relation->key = link->side_key = name;
    side->side_type = TextureSideType::One_Half;
    side->texture_size = {kSideTilePixels, kSideTilePixels * 1.5f};
    // Snow, index 5, starts at pixel 640. SidePixel picks its ground by the same width, so the two
    // must change together.
    link->texture_pos = {index * kSideTilePixels, 0};
    relation->top_index = index++;
    stage.textureRelationAsset->texture_relation_list.push_back(relation);
  }
}

}  // namespace

float Noise(Vec2 at) {
  const int x = FloorToInt(at.x), z = FloorToInt(at.y);
  const auto ease = [](float t) { return t * t * (3 - 2 * t); };
  const float u = ease(at.x - x);
  return Lerp(Lerp(Hash(x, z), Hash(x + 1, z), u), Lerp(Hash(x, z + 1), Hash(x + 1, z + 1), u), ease(at.y - z));
}

Ref<EditorStageAsset> BuildIsland(int id, int cells, int patchSize, float cellWidth) {
  StageSettings settings;
  settings.id = id;
  settings.xCount = settings.zCount = cells;
  settings.patchSize = patchSize;
  settings.cellSize = {cellWidth, 1, cellWidth};
  const Ref<EditorStageAsset> stage = EditorStageAsset::CreateBlank(settings);
  AddTextures(*stage);

  const auto painter = MakeRef<SceneData>(MakeRef<AssetDataBase>(stage));
  painter->InitDetached();
  for (int index = 0; index < cells * cells; ++index) {
    const auto [height, ground] = Shape(index % cells, index / cells, cells);
    uint16_t cubeMask = 0;
    painter->SetCellHeight(index, height);
    painter->SetCubeMask(index, CellUtil::SetTexIndex(cubeMask, ground));
    if (ground == kRoad) painter->SetCellPass(index, static_cast<uint8_t>(PassType::Road));
    if (ground != kSea) continue;
    painter->SetCellPass(index, static_cast<uint8_t>(PassType::UnPass));
    painter->SetMask(index, BitOf(CellMask::UnWalkable) | BitOf(CellMask::Ocean));
    painter->SetCellType(index, kSeaCellType);
  }
  return stage;
}

}  // namespace quorvel::sample
