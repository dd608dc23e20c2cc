/*
 * Keeps one shared set of quality settings, fills part of it from a table of levels, and describes
 * it for reflection. Code that reads `Current` sees a change the next time it looks, as nothing is
 * announced. Choosing a level overwrites the light count and the shadow settings, but a later
 * write to one of those fields does not change the level that is reported.
 */
#include "engine/render/quality.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"

namespace quorvel {

QualityStore& QualityStore::Current() { return Global<QualityStore>(); }

void QualityStore::SetLevel(int level) {
  struct Preset {
    int pixelLights;
    ShadowQuality shadows;
    ShadowResolution resolution;
    float distance;
  };
  // Row 3 repeats the initial values in `QualityStore`, whose level starts at 3, so a change to
  // one needs the same change in the other.
  static constexpr Preset kPresets[kLevelCount] = {
      {0, ShadowQuality::Off, ShadowResolution::Low, 15},      {0, ShadowQuality::Off, ShadowResolution::Low, 20},
      {1, ShadowQuality::HardOnly, ShadowResolution::Low, 20}, {2, ShadowQuality::All, ShadowResolution::Medium, 40},
      {3, ShadowQuality::All, ShadowResolution::High, 70},     {4, ShadowQuality::All, ShadowResolution::VeryHigh, 150},
  };
  // The clamped value is also the table index, so it has to be computed first: 9 selects row 5 and
  // -2 selects row 0.
  _level = Clamp(level, 0, kLevelCount - 1);
  const Preset& preset = kPresets[_level];
  pixelLightCount = preset.pixelLights;
  shadows = preset.shadows;
  shadowResolution = preset.resolution;
  shadowDistance = preset.distance;
}

void DescribeQuality(reflect::Registry& types) {
  types.Enum<ShadowQuality::Off, ShadowQuality::HardOnly, ShadowQuality::All>("ShadowQuality");
  types.Enum<ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High, ShadowResolution::VeryHigh>(
      "ShadowResolution");
  types.Enum<ShadowProjection::CloseFit, ShadowProjection::StableFit>("ShadowProjection");
  types.StaticClass("QualitySettings")
      .StaticField("enableSkipAnimationFrame", &QualitySwitches::enableSkipAnimationFrame)
      .StaticField("disableParticleSystemUpdate", &QualitySwitches::disableParticleSystemUpdate)
      .StaticField("disableParticleSystemRender", &QualitySwitches::disableParticleSystemRender)
      .StaticField("skipTransparentRender", &QualitySwitches::skipTransparentRender);
  // `Level` is a property because setting it must run `SetLevel` and apply the preset. The plain
  // fields are written directly.
  types.Struct<QualityStore>("QualityStore")
      .StaticProperty("Current", &QualityStore::Current)
      .Property("Level", &QualityStore::Level, &QualityStore::SetLevel)
      .Field("pixelLightCount", &QualityStore::pixelLightCount)
      .Field("masterTextureLimit", &QualityStore::masterTextureLimit)
      .Field("anisotropicFiltering", &QualityStore::anisotropicFiltering)
      .Field("antiAliasing", &QualityStore::antiAliasing)
      .Field("shadows", &QualityStore::shadows)
      .Field("shadowResolution", &QualityStore::shadowResolution)
      .Field("shadowDistance", &QualityStore::shadowDistance)
      .Field("vSyncCount", &QualityStore::vSyncCount)
      .Field("skipAllImageProcess", &QualityStore::skipAllImageProcess);
}

}  // namespace quorvel
