// What stands on the island besides its terrain: trees and rocks, grass, their far stand-ins, the sea and two lakes.
#include "actors/blocks.h"
#include "engine/assets/template.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/mesh_renderer.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/behaviours/details.h"
#include "island_builder.h"
#include "scene/water/water_util.h"
#include "stage/records/all_records.h"
#include "stage/scene_data.h"
#include "world/nodes/node_manifest.h"

namespace quorvel::sample {
namespace {

using enum Paint;

// The same values as in island_builder.cpp, where BuildIsland marks the sea cells with type 1.
// AddWater looks for that type, and gives the lakes their type 2.
constexpr int kSeaLevel = 2;
constexpr int kSeaType = 1, kLakeType = 2;
/// Items lie on a grid of this many cells, one at most in each square.
constexpr int kItemStep = 3;
/// The level of the nodes that hold the far stand-ins.
constexpr int kFarLod = 2;

// The salt keeps apart the choices made for one cell: with a shared salt a tree's turn would
// follow its size. The same arguments give the same number, so a run repeats exactly.
float Hash(int x, int z, int salt) {
  uint32_t mixed = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + salt * 2246822519u;
  mixed = (mixed ^ mixed >> 13) * 1274126177u;
  return static_cast<float>((mixed ^ mixed >> 16) & 0xFFFF) / 65535.0f;
}

/// An item kind: its template, its far stand-in, the stand-in's tile of the far atlas, and its size.
struct Kind {
  std::string_view name;
  Blocks blocks;
  Blocks far;
  Rect tile;
  float size;
  /// Whether the following camera keeps out of its blocks, as out of a house's walls. Not a rock, which it looks over.
  bool blocksCamera;
};

/// Where a tree's crown begins, above its foot. On the smallest tree it is still above the game's player and the
/// camera's focus behind them where they stand a step of the ground higher than the tree's foot, and above the editor's
/// taller test character on level ground: they walk under the crowns, and the camera never looks from inside one.
constexpr float kCrownBottom = 4.4f;

// KindAt answers positions in this list: 0 is the oak, 1 the pine, 2 the rock. A new kind goes at
// the end, or those numbers have to change with it.
std::vector<Kind> Kinds() {
  constexpr Vec2 kSpire{0, 0};
  constexpr Rect kLeafTile{0, 0, 0.25f, 0.25f}, kStoneTile{0.5f, 0, 0.25f, 0.25f};
  // A block gives its centre and then its full size. The oak's lower crown block is centred 1.1
  // above kCrownBottom and is 2.2 high, so it starts at 4.4; the trunk runs from -0.1 to 4.7, a
  // little into the ground and into the crown.
  return {
      {"oak",
       {{Wood, {0, 2.3f, 0}, {0.5f, 4.8f, 0.5f}},
        {Leaf, {0, kCrownBottom + 1.1f, 0}, {3.4f, 2.2f, 3.4f}, "", {0.55f, 0.55f}},
        {Leaf, {0.4f, kCrownBottom + 2.3f, -0.2f}, {2.4f, 1.6f, 2.4f}, "", {0.4f, 0.4f}, {0, 30, 0}}},
       {{Leaf, {0, 4.3f, 0}, {3.2f, 6.6f, 3.2f}, "", {0.3f, 0.3f}}},
       kLeafTile,
       8,
       true},
      {"pine",
       {{Wood, {0, 2.2f, 0}, {0.4f, 4.6f, 0.4f}},
        {Leaf, {0, kCrownBottom + 1.2f, 0}, {2.8f, 2.4f, 2.8f}, "", {0.35f, 0.35f}},
        {Leaf, {0, kCrownBottom + 3, 0}, {2, 2.4f, 2}, "", kSpire, {0, 45, 0}}},
       {{Leaf, {0, 4.4f, 0}, {2.6f, 8, 2.6f}, "", kSpire}},
       kLeafTile,
       8,
       true},
      {"rock",
       {{Stone, {0, 0.3f, 0}, {2.2f, 1.4f, 1.8f}, "", {0.7f, 0.6f}, {0, 20, 0}},
        {Stone, {0.7f, 0.2f, 0.5f}, {1, 0.9f, 1}, "", {0.6f, 0.6f}, {0, 50, 0}}},
       {{Stone, {0, 0.3f, 0}, {2.2f, 1.4f, 1.8f}, "", {0.6f, 0.6f}}},
       kStoneTile,
       3,
       false},
  };
}

/// The kind that suits a cell, if one grows there.
std::optional<int> KindAt(const SceneData& ground, int x, int z) {
  const auto tile = static_cast<Ground>(CellUtil::GetTexIndex(ground.GetCubeMask(x, z)));
  // Two separate numbers: chance decides whether something grows, and which decides what. In a
  // forest, chance 0.5 and which 0.3 give a pine; with chance 0.8 the cell stays empty.
  const float chance = Hash(x, z, 1), which = Hash(x, z, 2);
  switch (tile) {
    case kForest:
      return chance < 0.75f ? std::optional(which < 0.55f ? 1 : 0) : std::nullopt;
    case kGrass:
      return chance < 0.07f ? std::optional(which < 0.7f ? 0 : 2) : std::nullopt;
    case kRock:
      return chance < 0.12f ? std::optional(2) : std::nullopt;
    case kSnow:
      return chance < 0.04f ? std::optional(1) : std::nullopt;
    // Sand, road and sea stay bare. AddWater turns the lake beds to sand, so nothing grows in the
    // lakes either.
    default:
      return std::nullopt;
  }
}

/// A flat stand-in mesh: its uvs all sample the middle of the tile.
Ref<Mesh> FarMesh(const Kind& kind) {
  const Ref<Mesh> mesh = BuildMesh(kind.far, fmt::format("far_{}", kind.name));
  // The middle lies 8 pixels from each edge of a 16 pixel tile, so at full size smooth filtering
  // does not pick up the colours of the neighbours.
  mesh->SetUvs(0, std::vector<Vec2>(mesh->VertexCount(), {0.5f, 0.5f}));
  return mesh;
}

/// Two crossed blades, 0.8 high, whose uv v runs up them.
Ref<Mesh> GrassTuft() {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  for (const float yaw : {0.0f, 90.0f}) {
    const Vec3 across = FromEuler(0, yaw, 0) * Vec3(0.45f, 0, 0);
    const auto first = static_cast<uint32_t>(positions.size());
    // The corners go round from the lower left, and the uvs below follow the same order, so v is 0
    // at the foot and 1 at the tip.
    for (const Vec3& corner : {-across, across, across + Vec3(0, 0.8f, 0), -across + Vec3(0, 0.8f, 0)})
      positions.push_back(corner);
    for (const Vec2& uv : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) uvs.push_back(uv);
    // The normals point up and not out of the blades, so both quads are lit as level ground is.
    normals.insert(normals.end(), 4, kUp);
    for (const uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) indices.push_back(first + i);
  }
  const auto mesh = MakeRef<Mesh>();
  mesh->SetName("grass_tuft");
  mesh->SetPositions(positions);
  mesh->SetNormals(normals);
  mesh->SetUvs(0, uvs);
  mesh->SetIndices(std::span<const uint32_t>(indices));
  return mesh;
}

Color BladePixel(int x, int y) {
  constexpr int kSize = 64;
  const float v = y / static_cast<float>(kSize);
  // Seven blades that lean and taper.
  for (int blade = 0; blade < 7; ++blade) {
    const float root = (blade + 0.5f) / 7 + (Hash(blade, 0, 3) - 0.5f) * 0.08f;
    const float lean = (Hash(blade, 1, 3) - 0.5f) * 0.3f;
    const float height = 0.6f + 0.4f * Hash(blade, 2, 3);
    // The lean grows with the square of the height, so a blade leaves the ground upright. The
    // width is measured from the centre to one side: 0.05 at the root, which is 3.2 pixels, and 0
    // at the blade's tip.
    const float center = root + lean * v * v, width = 0.05f * (1 - v / height);
    if (v < height && std::abs(x / static_cast<float>(kSize) - center) < width) {
      const float shade = 0.55f + 0.45f * v;
      return {0.32f * shade, 0.58f * shade, 0.2f * shade, 1};
    }
  }
  // Green even where alpha is 0, so that filtering at a blade's edge does not blend in a dark rim.
  return {0.3f, 0.5f, 0.2f, 0};
}

Color FarAtlasPixel(int x, int y) {
  constexpr Color kTiles[] = {{0.24f, 0.44f, 0.2f}, {0.42f, 0.3f, 0.2f}, {0.5f, 0.49f, 0.48f}, {0.8f, 0.8f, 0.8f}};
  // Only x picks the colour, so the four rows of tiles have the same colours. Pixels 32 to 47 are
  // column 2, where kStoneTile points with its u of 0.5.
  const Color tile = kTiles[(x / 16) % 4];
  const float shade = 0.95f + 0.05f * Hash(x, y, 4);
  return {tile.r * shade, tile.g * shade, tile.b * shade, 1};
}

Ref<Material> MaterialOf(const Content& content, std::string_view shader, std::string_view name) {
  const auto material = MakeRef<Material>(content.Load<Shader>(fmt::format("shaders/scene/{}.shader", shader)));
  material->SetName(name);
  return material;
}

void AddItems(const Content& content, EditorStageAsset& stage, const SceneData& ground) {
  // Loaded, not made here: the block palette has to be in the content before this step.
  const Ref<Material> palette = content.Load<Material>("materials/building/blocks.mat");
  const std::vector<Kind> kinds = Kinds();
  for (const Kind& kind : kinds) {
    const Handle<SceneObject> root = SceneObject::CreateDormant(kind.name);
    root->SetLayer(LayerUtil::LAYER_SCENE);
    const Handle<MeshRenderer> renderer = root->AddComponent<MeshRenderer>();
    const Ref<Mesh> mesh = BuildMesh(kind.blocks, kind.name);
    renderer->SetSharedMesh(mesh);
    renderer->SetSharedMaterial(palette);
    if (kind.blocksCamera) {
      // The tree's own faces, trunk and leaves alike: the camera stops in front of what shows, so it never ends inside
      // a block nor looks through one at the player; and the walkers go round the trunk.
      root->SetTag(LayerUtil::TAG_BLOCK_CAMERA);
      root->AddComponent<MeshVolume>()->SetSharedMesh(mesh);
    }
    // The placed items below name their template by this same path.
    SaveModel(content, root, fmt::format("prefab/island/{}.prefab", kind.name));
  }

  const Ref<Material> farMaterial = MaterialOf(content, "far_mesh", "far_items");
  farMaterial->SetMainTexture(content.Paint("textures/island/far_atlas.clamp.png", 64, 64, &FarAtlasPixel));
  content.Save(*farMaterial, "materials/island/far_items.mat");
  std::vector<Ref<Mesh>> farMeshes;
  for (const Kind& kind : kinds) farMeshes.push_back(FarMesh(kind));

  const AssetDataBase& sizes = ground.Data();
  // The lod counts back from the deepest level of nodes, so lod 2 means the nodes at Depth - 2.
  // AddGrass uses Depth itself.
  const int farDepth = sizes.Depth - kFarLod;
  // The far groups by node, each with one set of instances for each kind.
  std::map<int, Ref<LodMesh>> far;
  stage.stageItem->stageItems.emplace();
  stage.lodMesh->datas.clear();
  for (int z = 1; z < sizes.zCount - 1; z += kItemStep) {
    for (int x = 1; x < sizes.xCount - 1; x += kItemStep) {
      // Moves the item by 0 to 2 cells inside its own square, so the grid shows less and two items
      // never share a cell.
      const int cx = x + ToInt(Hash(x, z, 5) * (kItemStep - 1)), cz = z + ToInt(Hash(x, z, 6) * (kItemStep - 1));
      const std::optional<int> kindIndex = KindAt(ground, cx, cz);
      if (!kindIndex) continue;
      const Kind& kind = kinds[*kindIndex];
      const Vec3 center = ground.GetCellCenter(cx, cz);
      const Vec3 position(center.x, ground.GetCellHeight(cx, cz) * sizes.CellHeight, center.z);
      const float yaw = Hash(cx, cz, 7) * 360, scale = 0.8f + 0.5f * Hash(cx, cz, 8);
      const auto item = StageItemTarget::CreateTarget();
      item->SetPos(position);
      item->SetRot({0, yaw, 0});
      item->SetScale(Vec3(scale));
      item->SetSize(kind.size * scale);
      item->item_res_name = fmt::format("prefab/island/{}.prefab", kind.name);
      item->quality_level = 1;
      stage.stageItem->stageItems->push_back(item);

      const int node = ground.GetOwnerID(position.x, position.z, farDepth);
      Ref<LodMesh>& group = far[node];
      if (!group) {
        group = LodMesh::CreateTarget();
        group->SetNodeID(node);
        group->SetLod(kFarLod);
        group->SetPos(ground.GetNodePos(node));
        group->material = farMaterial;
        // Each kind gets its set, even one with no instance in this node, so that the kind's index
        // finds it.
        for (size_t k = 0; k < kinds.size(); ++k)
          group->meshMatrixs.push_back({kinds[k].tile, farMeshes[k], {}, {}, {}});
      }
      MeshMatrixs& instances = group->meshMatrixs[*kindIndex];
      instances.poss.push_back(position);
      instances.rots.push_back({0, yaw, 0});
      instances.scales.push_back(Vec3(scale));
    }
  }
  // The map goes by node id, so the groups come out in the same order on each run.
  for (const auto& [node, group] : far) stage.lodMesh->datas.push_back(group);
}

/// The particles of grass that burns, freezes, is poisoned, is cut, and shatters once frozen.
Ref<BurnGrassParticle> BurnParticles(const Content& content) {
  struct Set {
    std::string_view name;
    Color color;
    float burnSpeed, lifetime, speed, size;
    bool blades;
  };
  // The order is that of the slots in particleInfos, which the loop below fills by counting.
  constexpr Set kSets[] = {{"fire", {1, 0.5f, 0.15f, 1}, 0.6f, 0.9f, 1.2f, 0.35f, false},
                           {"ice", {0.75f, 0.9f, 1, 1}, 1.5f, 0.8f, 0.4f, 0.25f, false},
                           {"toxin", {0.55f, 0.9f, 0.3f, 1}, 0.8f, 1.2f, 0.5f, 0.3f, false},
                           {"cut", {1, 1, 1, 1}, -1, 0.7f, 1.5f, 0.2f, true},
                           {"shatter", {0.85f, 0.95f, 1, 1}, 0, 0.6f, 2, 0.15f, true}};
  const Ref<Material> blades = MaterialOf(content, "cut_particle", "grass_blade");
  // AddGrass paints this texture before it calls BurnParticles, and that order has to stay.
  blades->SetMainTexture(content.Load<Texture>("textures/island/grass_blades.clamp.png"));
  content.Save(*blades, "materials/island/grass_blade.mat");
  const auto particles = MakeRef<BurnGrassParticle>();
  for (int i = 0; const Set& set : kSets) {
    const Handle<SceneObject> root = SceneObject::CreateDormant(set.name);
    const Handle<ParticleEmitter> emitter = root->AddComponent<ParticleEmitter>();
    // The emitter does not loop, start by itself or emit at a rate: whoever uses the template asks
    // for the particles.
    emitter->loops = false;
    emitter->playsAutomatically = false;
    emitter->emissionRate = 0;
    emitter->space = ParticleSpace::World;
    emitter->startLifetime = Varied::Between(set.lifetime * 0.6f, set.lifetime);
    emitter->startSpeed = Varied::Between(set.speed * 0.4f, set.speed);
    emitter->startSize = Varied::Between(set.size * 0.6f, set.size);
    emitter->startColor = set.color;
    const Handle<ParticleDrawer> drawer = root->AddComponent<ParticleDrawer>();
    if (set.blades) drawer->SetSharedMaterial(blades);
    NodeManifest::Build(root);
    const std::string path = fmt::format("fx/grass/{}.prefab", set.name);
    content.SaveTemplate(root, path);
    ParticleInfo& info = particles->particleInfos[i++];
    // Taken from the saved template and not from root, so the asset refers to the template rather
    // than to the object built here.
    info.particleObj = content.Load<Template>(path)->Root();
    info.burnSpeed = set.burnSpeed;
  }
  content.Save(*particles, "prefab/stage/burn_grass_particle.asset");
  return particles;
}

void AddGrass(const Content& content, EditorStageAsset& stage, const SceneData& ground) {
  const Ref<Material> grass = MaterialOf(content, "grass_burn", "island_grass");
  grass->SetMainTexture(content.Paint("textures/island/grass_blades.clamp.png", 64, 64, &BladePixel));
  content.Save(*grass, "materials/island/grass.mat");
  stage.combine->burnGrassParticle = BurnParticles(content);
  const Ref<Mesh> tuft = GrassTuft();
  const AssetDataBase& sizes = ground.Data();
  std::map<int, Ref<CombineData>> groups;
  for (int z = 0; z < sizes.zCount; ++z) {
    for (int x = 0; x < sizes.xCount; ++x) {
      // Only the grass texture counts, so not the forest, and there about 45% of the cells get a
      // tuft. The lake beds are sand by now.
      if (CellUtil::GetTexIndex(ground.GetCubeMask(x, z)) != kGrass || Hash(x, z, 9) > 0.45f) continue;
      const Vec3 center = ground.GetCellCenter(x, z);
      // Up to 0.3 of CellSize3d from the cell's centre along each axis, which hides the grid.
      const Vec3 position(center.x + (Hash(x, z, 10) - 0.5f) * sizes.CellSize3d * 0.6f,
                          ground.GetCellHeight(x, z) * sizes.CellHeight,
                          center.z + (Hash(x, z, 11) - 0.5f) * sizes.CellSize3d * 0.6f);
      const int node = ground.GetOwnerID(position.x, position.z, sizes.Depth);
      Ref<CombineData>& group = groups[node];
      if (!group) {
        group = CombineData::CreateTarget();
        group->SetNodeID(node);
        group->SetPos(ground.GetNodePos(node));
        group->material = grass;
      }
      // The last value of a tuft goes by a hash of its own: about 30% get 3, 30% get 4 and 40% get
      // 5.
      const float quality = Hash(x, z, 12);
      group->posDatas.push_back({position, FromEuler(0, Hash(x, z, 13) * 360, 0), Vec3(0.8f + 0.5f * Hash(x, z, 14)),
                                 tuft,
                                 quality < 0.3f   ? 3
                                 : quality < 0.6f ? 4
                                                  : 5});
    }
  }
  stage.combine->datas.clear();
  for (const auto& [node, group] : groups) stage.combine->datas.push_back(group);
}

/// Two lakes, dug into flat ground well above the sea.
std::vector<int> DigLakes(const SceneData& ground) {
  // One list for both lakes: the cells of a lake, then its floor height negated. A cell index is
  // never below 0 and a floor is at least 4, so the sign tells them apart.
  std::vector<int> lakeCells;
  const int cells = ground.Data().xCount;
  for (const Vec2i& center : {Vec2i(cells * 40 / 100, cells * 58 / 100), Vec2i(cells * 63 / 100, cells * 38 / 100)}) {
    constexpr int kRadius = 11;
    int lowest = 255;
    for (int z = -kRadius - 3; z <= kRadius + 3; ++z) {
      for (int x = -kRadius - 3; x <= kRadius + 3; ++x)
        lowest = std::min<int>(lowest, ground.GetCellHeight(center.x + x, center.y + z));
    }
    // Two below the lowest ground around, while AddWater sets the water one above the floor. With
    // the lowest at 9 the floor is 7 and the water 8, one step below the lowest shore.
    const int bottom = lowest - 2;
    if (bottom <= kSeaLevel + 1) continue;
    for (int z = -kRadius; z <= kRadius; ++z) {
      for (int x = -kRadius; x <= kRadius; ++x) {
        // The noise makes the shore ragged, from 8.8 to 12.1 cells out, while the loops cut it at
        // 11 along each axis.
        const float edge = kRadius * (0.8f + 0.3f * Noise({(center.x + x) / 5.0f, (center.y + z) / 5.0f}));
        if (std::hypot(x, z) > edge) continue;
        lakeCells.push_back(ground.ToCellIndexI(center.x + x, center.y + z));
      }
    }
    lakeCells.push_back(-bottom);
  }
  return lakeCells;
}

void AddWater(const Content& content, EditorStageAsset& stage, SceneData& ground) {
  const Ref<Material> water = MaterialOf(content, "water", "island_water");
  content.Save(*water, "materials/island/water.mat");
  auto& infos = stage.water->editorWaterInfos.emplace();
  for (const auto& [type, depth] :
       {std::pair{kSeaType, WaterInfo::HeightType::Ocean}, std::pair{kLakeType, WaterInfo::HeightType::Middle}}) {
    const auto info = infos.emplace_back(MakeRef<WaterInfo>());
    info->cellType = type;
    info->waterHeight = depth;
  }
  const auto sea = stage.water->oceanSeeds.emplace_back(MakeRef<OceanSeedData>());
  sea->id = 1;
  sea->height = kSeaLevel;
  sea->material = water;
  sea->oceanCellType = kSeaType;
  // The sea floor falls away two cells from the beach.
  const int cells = ground.Data().xCount;
  // The type decides what is near land, and this loop changes heights alone, so the order of the
  // cells does not matter.
  for (int i = 0; i < cells * ground.Data().zCount; ++i) {
    if (ground.GetCellType(i) != kSeaType) continue;
    sea->oceanCells.push_back(i);
    bool nearLand = false;
    for (int dz = -2; dz <= 2 && !nearLand; ++dz) {
      for (int dx = -2; dx <= 2 && !nearLand; ++dx)
        nearLand = ground.GetCellType(ground.ToCellIndexI(i % cells + dx, i / cells + dz)) != kSeaType;
    }
    // Near land the floor is 1, one step under the water; farther out it is 0.
    ground.SetCellHeight(i, nearLand ? kSeaLevel - 1 : 0);
  }

  // Each lake's cells, closed by the negated height of its floor.
  std::vector<int> lakeCells;
  // DigLakes runs once, to its end, before the first lake is written, so both lakes are measured
  // on undug ground.
  for (const int entry : DigLakes(ground)) {
    if (entry >= 0) {
      lakeCells.push_back(entry);
      continue;
    }
    const auto lake = stage.water->oceanSeeds.emplace_back(MakeRef<OceanSeedData>());
    lake->id = static_cast<int>(stage.water->oceanSeeds.size());
    lake->height = static_cast<uint8_t>(-entry + 1);
    lake->material = water;
    lake->middleCellType = kLakeType;
    // Hands the cells over and leaves an empty list for the next lake.
    lake->oceanCells = std::exchange(lakeCells, {});
    for (const int cell : lake->oceanCells) {
      ground.SetCellHeight(cell, static_cast<uint8_t>(-entry));
      ground.SetCellType(cell, kLakeType);
      uint16_t cubeMask = ground.GetCubeMask(cell);
      // Sand keeps AddItems and AddGrass out of the lake, as both go by the texture index.
      ground.SetCubeMask(cell, CellUtil::SetTexIndex(cubeMask, kSand));
    }
  }
  stage.water->oceanMeshes.emplace();
  // Waits until the heights and types of the sea and the lakes are final, since the meshes are
  // made from this ground.
  for (const Ref<OceanSeedData>& seed : stage.water->oceanSeeds) {
    const OptionalList<Ref<OceanMesh>> pieces = WaterUtil::FillMeshDataNew(ground, seed, nullptr);
    for (const Ref<OceanMesh>& piece : Items(pieces)) stage.water->oceanMeshes->push_back(piece);
  }
}

}  // namespace

void AddIslandContent(const Content& content, const Ref<EditorStageAsset>& stage) {
  const auto ground = MakeRef<SceneData>(MakeRef<AssetDataBase>(stage));
  ground->InitDetached();
  // Water goes first: it lowers the ground and turns the lake beds to sand, and the other two read
  // those heights and textures.
  AddWater(content, *stage, *ground);
  AddItems(content, *stage, *ground);
  AddGrass(content, *stage, *ground);
}

}  // namespace quorvel::sample
