#pragma once

#include <array>

#include "engine/reflect/forward.h"
#include "graphics/post/post_effect.h"

namespace quorvel {

/// Grades the picture by one lookup texture, which all instances share.
class ColorCorrectBase final : public BuiltInEffect<ColorCorrectBase> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@ColorCorrectBase";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/lut_lerp_2.mat";
  static constexpr EffectPlace kPlace{&INDEX_910, &QUALITY_ALWAYS};

  void SetTexture(Ref<Texture> texture);
  /// Withdraws an earlier request. An empty path ends the grading.
  void LoadLutTex(const std::string& path);
  void CancleLutLoading();
  void Reload() override;
  void Final() override;

 private:
  bool Render(Picture source, Picture destination) override;
  void ApplyMaterial() override;
  void LutLoaded(ResourceRequest2& request);
  void UseLut(Ref<Texture> texture);

  Ref<Texture> _lut;
  Ref<AnyAsset> _lutAsset;
  std::string _lutPath;
  bool _isLutLoading = false;
};

/// Grades the picture by a blend of two lookup textures.
class ColorCorrectLerp final : public BuiltInEffect<ColorCorrectLerp> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@ColorCorrectLerp";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/lut_lerp.mat";
  static constexpr EffectPlace kPlace{&INDEX_600, &QUALITY_MEDIUM};
  static inline bool LutTextureEnable = true;

  /// `weight` 1 is `lutA` alone and 0 `lutB` alone; `factor` is how much of the grading shows.
  void SetTextue(Ref<Texture> lutA, Ref<Texture> lutB, float weight, float factor);
  /// The textures come only from `SetTextue`: a loaded material's own lookup textures are cleared by the first
  /// application of the empty slots, so a grading waits for the day-time clock.
  bool CheckSupport() override { return PostEffect::CheckSupport() && (_luts[0] || _luts[1]); }
  void Final() override;

 private:
  bool Render(Picture source, Picture destination) override;
  void ApplyMaterial() override;

  std::array<Ref<Texture>, 2> _luts;
  float _weight = 0;
  float _factor = 0;
};

/// While any chain holds one, the day-time vignette steps aside.
class Vignetting final : public BuiltInEffect<Vignetting> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@Vignetting";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_vignetting.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_EXTRALOW};
  /// A flag, not a count.
  static inline bool VignettingPlaying = false;

  void Begin() override { VignettingPlaying = true; }
  void End() override { VignettingPlaying = false; }

 private:
  bool Render(Picture source, Picture destination) override { return Blit(source, destination, 0); }
};

/// The vignette of the day's cycle.
class VignettingDayTime final : public BuiltInEffect<VignettingDayTime> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@VignettingDayTime";
  static constexpr std::string_view MATERIAL_PATH = Vignetting::MATERIAL_PATH;
  static constexpr EffectPlace kPlace{&INDEX_900, &QUALITY_EXTRALOW};

  static inline bool VignettingDayTimeEnable = false;
  static inline quorvel::Color Color;
  /// The picture runs from -1 to 1 both ways.
  static inline float CenterX = 0, CenterY = 0, InnerRing = 1, OuterRing = 2;

 private:
  bool Render(Picture source, Picture destination) override;
};

/// Draws only on the foldable phone.
class DesaturateEffect final : public BuiltInEffect<DesaturateEffect> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@DesaturateEffect";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_desaturate_effect.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_MEDIUM};

 private:
  bool Render(Picture source, Picture destination) override;
};

// The look of the following lies in their materials alone.

struct ColorCorrection final : BuiltInEffect<ColorCorrection> {
  static constexpr std::string_view EFFECT_TYPE = "@ColorCorrection";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_color_correction.mat";
  static constexpr EffectPlace kPlace{&INDEX_600, &QUALITY_HIGH, 10};
};

struct ColorTwitch final : BuiltInEffect<ColorTwitch> {
  static constexpr std::string_view EFFECT_TYPE = "@ColorTwitch";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_color_twitch.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_MEDIUM};
};

struct InvertColor final : BuiltInEffect<InvertColor> {
  static constexpr std::string_view EFFECT_TYPE = "@InvertColor";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_invert_color.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_LOW};
};

struct ScreenFade final : BuiltInEffect<ScreenFade> {
  static constexpr std::string_view EFFECT_TYPE = "@ScreenFade";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_screen_fade.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_ALWAYS};

  bool Render(Picture source, Picture destination) override { return Blit(source, destination, 0); }
};

struct ScreenGray final : BuiltInEffect<ScreenGray> {
  static constexpr std::string_view EFFECT_TYPE = "@ScreenGray";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/scene_gray.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_EXTRALOW, 100, EffectSortType::Exclusive};

  /// Heeds the master switch and not its class's.
  bool OnRenderImage(Picture source, Picture destination) override {
    return PostEffect::OnRenderImage(source, destination);
  }
};

void DescribeColorEffects(reflect::Registry& types);

}  // namespace quorvel
