#include "engine/render/quality.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {

QualityStore& QualityStore::Current() { return Global<QualityStore>(); }

void QualityStore::SetLevel(int level) {
  struct Preset {
    int pixelLights;
    ShadowQuality shadows;
    ShadowResolution resolution;
    float distance;
  };
  static constexpr Preset kPresets[kLevelCount] = {
      {0, ShadowQuality::Off, ShadowResolution::Low, 15},      {0, ShadowQuality::Off, ShadowResolution::Low, 20},
      {1, ShadowQuality::HardOnly, ShadowResolution::Low, 20}, {2, ShadowQuality::All, ShadowResolution::Medium, 40},
      {3, ShadowQuality::All, ShadowResolution::High, 70},     {4, ShadowQuality::All, ShadowResolution::VeryHigh, 150},
  };
  _level = Clamp(level, 0, kLevelCount - 1);
  const Preset& preset = kPresets[_level];
  pixelLightCount = preset.pixelLights;
  shadows = preset.shadows;
  shadowResolution = preset.resolution;
  shadowDistance = preset.distance;
}

}  // namespace quorvel
