/*
 * Gives the renderers of a spawned scene piece their baked lightmap slots, and a light its shadow
 * mode, once the components reach their first frame. Renderers and records are matched purely by
 * position, so both lists must run in the same order. A static count shared by the loaders decides
 * when the engine's lightmap list may be emptied.
 */
#include "graphics/lighting/lightmaps.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/atmosphere.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/scene_object.h"

namespace quorvel {

void LightmapDataLoader::OnFirstFrame() {
  if (!UsingData) return;
  const std::vector<LightMappingData>& records = UsingData->AllRendererLightMappingDatas;
  // A record names no renderer, so a renderer added or removed under the piece after baking shifts
  // every later one onto another's record.
  const auto renderers = GetSceneObject()->GetComponentsInChildren<Renderer>(true);
  Log::Info("________AllRendererLightMappingDatasCount    {}", records.size());
  Log::Info("________renderersCount    {}", renderers.size());
  for (size_t i = 0; i < renderers.size(); ++i) {
    // With 3 records and 5 renderers, 0 to 2 are bound, while 3 and 4 keep their values and each
    // log an error. Surplus records are passed over silently.
    if (i < records.size()) {
      renderers[i]->lightmapIndex = records[i].LightmapIndex;
      renderers[i]->lightmapTiling = records[i].LightmapScaleOffset;
    } else {
      Log::Error("i >= UsingData.AllRendererLightMappingDatas.Count");
    }
  }
}

// Only the last loader clears the lightmaps, which the pieces still standing would otherwise lose.
void LightmapDataLoader::OnDestroy() {
  // Loaders without `UsingData` count too, since `OnCreate` raises the count unconditionally.
  if (--_livingCount == 0) Atmosphere::Current().lightmaps.clear();
}

void LightShadowControl::OnFirstFrame() {
  if (const Handle<Light> light = GetComponent<Light>()) light->shadows = shadowsType;
}

void DescribeLightmaps(reflect::Registry& types) {
  using Piece = SceneLightMappingDatas;
  using Tile = TileLightMappingDatas;
  types.Struct<LightMappingData>("LightMappingData")
      .Field("LightmapIndex", &LightMappingData::LightmapIndex)
      .Field("LightmapScaleOffset", &LightMappingData::LightmapScaleOffset);
  types.Class<Piece, DataAsset>("SceneLightMappingDatas")
      .Field("LightmapLightmapData", &Piece::LightmapLightmapData)
      .Field("LightmapTexturesColor", &Piece::LightmapTexturesColor)
      .Field("LightmapTexturesDir", &Piece::LightmapTexturesDir)
      .Field("LightmapTexturesShadowMask", &Piece::LightmapTexturesShadowMask)
      .Field("AllRendererLightMappingDatas", &Piece::AllRendererLightMappingDatas);
  types.Class<Tile, DataAsset>("TileLightMappingDatas")
      .Field("TileName", &Tile::TileName)
      .Field("AllRendererLightMappingDatas", &Tile::AllRendererLightMappingDatas);
  types.Class<LightmapDataLoader, Component>("LightmapDataLoader").Field("UsingData", &LightmapDataLoader::UsingData);
  types.Class<LightShadowControl, Component>("LightShadowControl")
      .Field("shadowsType", &LightShadowControl::shadowsType);
}

}  // namespace quorvel
