#pragma once

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/texture.h"
#include "engine/render/scene/light.h"

namespace quorvel {

/// Where one renderer lies in the engine's lightmaps.
struct LightMappingData {
  int LightmapIndex = 0;
  Vec4 LightmapScaleOffset;
};

/// The baked light of one piece of a scene. Only the renderers' records are read.
struct SceneLightMappingDatas : DataAsset {
  std::vector<Ref<Texture>> LightmapLightmapData, LightmapTexturesColor, LightmapTexturesDir,
      LightmapTexturesShadowMask;
  /// Depth first, inactive renderers too.
  std::vector<LightMappingData> AllRendererLightMappingDatas;
};

struct TileLightMappingDatas : DataAsset {
  std::string TileName;
  std::vector<LightMappingData> AllRendererLightMappingDatas;
};

/// Binds the renderers of a spawned piece to their lightmaps. The last loader to go empties the engine's list.
class LightmapDataLoader final : public Component {
 public:
  Ref<SceneLightMappingDatas> UsingData;

 private:
  void OnCreate() override { ++_livingCount; }
  void OnFirstFrame() override;
  void OnDestroy() override;

  static inline int _livingCount = 0;
};

struct LightShadowControl final : Component {
  void OnFirstFrame() override;

  LightShadows shadowsType = LightShadows::None;
};

void DescribeLightmaps(reflect::Registry& types);

}  // namespace quorvel
