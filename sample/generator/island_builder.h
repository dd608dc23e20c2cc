#pragma once

#include "stage/records/stage_assets.h"

namespace quorvel::sample {

/// The island's terrain textures, by their index.
enum Ground { kGrass, kSand, kRock, kRoad, kSea, kSnow, kForest, kGroundCount };

/// Pixels across one tile of the side atlas. Each ground has a column there: a tile, and above it the top step's band.
inline constexpr int kSideTilePixels = 128;

/// Smooth noise from 0 to 1, with one bump for each unit.
float Noise(Vec2 at);

/// A square island with hills, cliffs, beaches and two roads, in its editor form and without materials.
Ref<EditorStageAsset> BuildIsland(int id, int cells, int patchSize = 16, float cellWidth = 2);

class Content;
/// The terrain's atlases and materials, saved into the content.
void AddIslandMaterials(const Content& content, const Ref<EditorStageAsset>& stage);
/// Trees and rocks with their far stand-ins, grass, the sea and two lakes, with their templates and materials.
void AddIslandContent(const Content& content, const Ref<EditorStageAsset>& stage);

}  // namespace quorvel::sample
