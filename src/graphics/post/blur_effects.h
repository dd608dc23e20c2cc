#pragma once

#include "engine/reflect/forward.h"
#include "engine/render/scene/camera.h"
#include "graphics/post/post_effect.h"

namespace quorvel {

/// Spreads the bright parts of the picture. The day-time clock sets the look that all instances share.
class CharacterSceneBloom final : public BuiltInEffect<CharacterSceneBloom> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@CharacterSceneBloom";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_character_scene_bloom.mat";
  static constexpr EffectPlace kPlace{&INDEX_0, &QUALITY_HIGH};

  static inline float Threshold = 0.6f;
  /// In degrees: how steeply the bloom grows with brightness below the threshold, and above it.
  static inline float LowAngle = 1, HighAngle = 30;
  static inline float BloomIntensity = 1;
  /// At the medium level, draws five passes in place of ten.
  static inline bool optimized = false;

  void Final() override;

  /// The reach of the reduced path's last pass.
  float radius = 9;

 private:
  bool Render(Picture source, Picture destination) override;
  void RenderReduced(Picture source, Picture destination);

  Ref<RenderTexture> _bright, _blurred, _scratch;
};

/// The same bloom as a component of any camera. It blurs each level before adding it to the next.
class MBCharacterSceneBloom final : public Component, public ImageStep {
 public:
  void OnImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) override;

  float Threshold = 0.6f;
  float LowAngle = 1;
  float HighAngle = 30;
  float BloomIntensity = 1;
  Ref<Material> material;
};

class DepthOfField final : public BuiltInEffect<DepthOfField> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@DepthOfField";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/depth_of_field.mat";
  static constexpr EffectPlace kPlace{&INDEX_1000, &QUALITY_EXTRAHIGH};
  static constexpr std::string_view FOCUS = "_Focus";
  static constexpr std::string_view FOCUS_LEVEL = "_FocusLevel";
  /// Whether `Begin` and `End` switch the main camera's depth texture.
  static inline bool Switch20190517 = true;

  float Focus() const { return _focus; }
  void SetFocus(float focus);
  float FocusLevel() const { return _focusLevel; }
  void SetFocusLevel(float level);
  void Begin() override;
  /// Takes all extra textures from the main camera, whoever asked for them.
  void End() override;

 private:
  bool Render(Picture source, Picture destination) override;
  void ApplyMaterial() override;

  float _focus = 0.33f;
  float _focusLevel = 1;
};

class Glow final : public BuiltInEffect<Glow> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@Glow";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/post_process_glow.mat";
  static constexpr EffectPlace kPlace{&INDEX_400, &QUALITY_HIGH};
  static constexpr std::string_view BLUR_RT = "@blur_rt";
  /// The blur target's share of the screen, when the effect is made.
  static constexpr float BLOOM_FACTOR = 0.25f;

  Glow();
  void Final() override;

  Ref<RenderTexture> blurRT;
  float blurSize = 0.5f;
  float glowFactor = 0.5f;

 private:
  bool Render(Picture source, Picture destination) override;
  void ApplyMaterial() override;
};

class TiltShift final : public BuiltInEffect<TiltShift> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@TiltShift";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_tilt_shift.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_HIGH};

 private:
  bool Render(Picture source, Picture destination) override;
};

class SimpleSharp final : public BuiltInEffect<SimpleSharp> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@SimpleSharp";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/simple_sharp.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_EXTRALOW};

 private:
  bool Render(Picture source, Picture destination) override;
  void ApplyMaterial() override;
};

struct RadialBlur final : BuiltInEffect<RadialBlur> {
  static constexpr std::string_view EFFECT_TYPE = "@RadialBlur";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/legacy/post_effect_radial_blur.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_MEDIUM};
};

/// The wobble under water.
class ScreenDisturbance final : public BuiltInEffect<ScreenDisturbance> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@ScreenDisturbance";
  static constexpr std::string_view MATERIAL_PATH =
      "prefab/material_templete/post_effect/material/screen_disturbance.mat";
  static constexpr EffectPlace kPlace{&INDEX_800, &QUALITY_EXTRALOW, 100, EffectSortType::Exclusive};

  /// Widths of the ripple texture a second.
  float Speed = 0.1f;

 private:
  bool Render(Picture source, Picture destination) override;
};

/// Passes the picture on unchanged, and keeps copies of it for windows to stand on.
class UIBackgroundEffect final : public BuiltInEffect<UIBackgroundEffect> {
 public:
  static constexpr std::string_view EFFECT_TYPE = "@UIBackgroundEffect";
  static constexpr std::string_view MATERIAL_PATH = "prefab/material_templete/post_effect/material/scene_uibg.mat";
  static constexpr EffectPlace kPlace{&INDEX_1000, &QUALITY_EXTRALOW};

  /// These take the plain picture and a blurred one; either may be none.
  Ref<RenderTexture> Background;
  Ref<RenderTexture> TargetTexture;
  int loopCount = 1;

 private:
  bool Render(Picture source, Picture destination) override;
};

void DescribeBlurEffects(reflect::Registry& types);

}  // namespace quorvel
