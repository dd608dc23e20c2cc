// Stage 1: the island in its editor form, with its atlases and materials. The packer exports it.
#include "engine/render/assets/material.h"
#include "engine/render/assets/shader.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/scene/scene_object.h"
#include "island_builder.h"
#include "stage/records/terrain_atlas.h"
#include "stage/stage_path_helper.h"
#include "steps.h"

namespace quorvel::sample {
namespace {

constexpr int kStageId = 1;
constexpr int kCells = 1024;
constexpr int kTopTilePixels = 64;

constexpr Color kEarth{0.47f, 0.35f, 0.24f}, kStone{0.47f, 0.46f, 0.46f};

struct Look {
  Color top, wall;
};
// The rows follow the order of Ground, since LookOf indexes them by it: grass, sand, rock, road,
// sea, snow, forest.
constexpr Look kLooks[kGroundCount] = {
    {{0.42f, 0.62f, 0.27f}, kEarth}, {{0.87f, 0.80f, 0.58f}, {0.76f, 0.68f, 0.47f}}, {{0.56f, 0.55f, 0.53f}, kStone},
    {{0.70f, 0.59f, 0.42f}, kEarth}, {{0.18f, 0.45f, 0.68f}, {0.18f, 0.45f, 0.68f}}, {{0.93f, 0.95f, 0.98f}, kStone},
    {{0.30f, 0.52f, 0.24f}, kEarth},
};

// The top atlas has eight columns and there are seven grounds, so the clamp gives column 7 the
// look of the forest rather than reading past the table.
const Look& LookOf(int tile) { return kLooks[std::min<int>(tile, kGroundCount - 1)]; }

// Noise from 0 to 1 turns into a shade from 0.9 to 1.1. The grain is the size of one bump in
// pixels: {5, 5} gives round specks, and {26, 7} wide flat bands.
Color Speckled(Color color, int x, int y, Vec2 grain) {
  const float shade = 0.9f + 0.2f * Noise(Vec2(x, y) / grain);
  return {color.r * shade, color.g * shade, color.b * shade};
}

Color TopPixel(int x, int y) { return Speckled(LookOf(x / kTopTilePixels).top, x, y, {5, 5}); }

/// Strata, with the top's colour hanging over the edge of the top step.
Color SidePixel(int x, int y) {
  // The tile's 128 pixels and half a tile more for the band of the top step: 192.
  constexpr int kRim = kSideTilePixels * 3 / 2;
  const Look& look = LookOf(x / kSideTilePixels);
  if (y >= kRim) return look.top;
  // The ragged lower edge of the overhang lies 16 to 34 pixels below the rim. With noise 0.5 it is
  // at 192 - 16 - 9 = 167, so rows 168 to 191 take the top's colour and the rows below take the
  // wall's.
  return Speckled(y > kRim - 16 - 18 * Noise({x / 8.0f, 0}) ? look.top : look.wall, x, y, {26, 7});
}

/// Saves the full and the low material of one face, and answers the full one.
Ref<Material> SaveMaterials(const Content& content, std::string_view face, const Ref<Texture>& atlas) {
  Ref<Material> material;
  // The low one goes first, so that material holds the full one when the loop ends.
  for (const bool low : {true, false}) {
    material =
        MakeRef<Material>(content.Load<Shader>(fmt::format("shaders/terrain/{}{}.shader", face, low ? "_low" : "")));
    material->SetMainTexture(atlas);
    content.Save(*material, StagePathHelper::GetTerrainMaterialPath(kStageId, face, low));
  }
  return material;
}

/// A camera that flies over the island, and the sun.
void SaveFlightView(const Content& content) {
  const Handle<SceneObject> root = SceneObject::CreateDormant("IslandView");
  const auto camera = SceneObject::Create("Camera", root->GetTransform())->AddComponent<Camera>();
  camera->depth = 50;
  camera->clearMode = ClearMode::Color;
  const auto sun = SceneObject::Create("Sun", root->GetTransform())->AddComponent<Light>();
  sun->GetTransform()->SetLocalEulerAngles({42, 25, 0});
  sun->kind = LightKind::Directional;
  sun->color = {0.85f, 0.8f, 0.7f};
  sun->shadows = LightShadows::Soft;
  content.SaveTemplate(root, "prefab/island_view.prefab");
}

}  // namespace

void AddIslandMaterials(const Content& content, const Ref<EditorStageAsset>& stage) {
  constexpr int kTop = 8 * kTopTilePixels, kSide = TerrainAtlas::kSidePixels;
  stage->topMaterial =
      SaveMaterials(content, "top", content.Paint("textures/terrain/top.clamp.png", kTop, kTop, &TopPixel));
  stage->sideMaterial =
      SaveMaterials(content, "side", content.Paint("textures/terrain/side.clamp.png", kSide, kSide, &SidePixel));
}

void WriteIsland(Content& content) {
  const Ref<EditorStageAsset> stage = BuildIsland(kStageId, kCells);
  AddIslandMaterials(content, stage);
  // Has to run before the stage is saved: besides adding items and grass, it also lowers the
  // ground under the sea and the lakes.
  AddIslandContent(content, stage);
  content.Save(*stage, StagePathHelper::GetEditorStagePath(kStageId));
  SaveFlightView(content);
}

}  // namespace quorvel::sample
