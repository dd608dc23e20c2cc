#pragma once

#include <vector>

#include "engine/reflect/forward.h"
#include "graphics/post/post_effect.h"

namespace quorvel {

/// Four numbers, read as whatever a key frame animates.
struct MaterialPropertieValue {
  float floatValue() const { return f1; }
  Vec2 vector2Value() const { return {f1, f2}; }
  Vec4 vectorValue() const { return {f1, f2, f3, f4}; }
  Color colorValue() const { return {f1, f2, f3, f4}; }

  float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
};

/// Blends one property of a material. It writes only between its start and its end, never at either.
struct PostEffectFXMaterialKeyFrame {
  /// `Vector2` is a texture's offset.
  enum class ValueType : uint8_t { Float, Vector4, Vector2, Color };

  /// By start, then by length: -1, 0 or 1.
  static int Compare(const PostEffectFXMaterialKeyFrame& x, const PostEffectFXMaterialKeyFrame& y);

  /// In seconds.
  float StartTime = 0;
  float effectiveTime = 0;
  std::string propertieName;
  ValueType valueType = ValueType::Float;
  MaterialPropertieValue startValue;
  MaterialPropertieValue endValue;
};

/// What an action's key frame says of its post effect.
struct GfxPostEffectData {
  EffectSortType sortType = EffectSortType::Quene;
  int8_t quality = static_cast<int8_t>(PostEffect::QUALITY_LOW);
  int16_t renderOrder = static_cast<int16_t>(PostEffect::INDEX_800);
  std::string materialPath;
  /// For how many seconds it draws.
  float effectiveTime = 0;
  std::vector<PostEffectFXMaterialKeyFrame> gfxMaterialKeyFrames;
};

/// A full-screen material that an action animates for a time.
class GFXPostEffect final : public PostEffect {
 public:
  static constexpr std::string_view EFFECT_TYPE = "GFXPostEffect";
  static inline bool LUA_SWITCH_FOR_GLOBAL = true;

  static Ref<PostEffect> FactoryCreate(const std::string& name) { return Make<GFXPostEffect>(name); }
  explicit GFXPostEffect(std::string name) : _name(std::move(name)) {}

  std::string_view EffectName() const override { return _name; }
  std::string_view MaterialPath() const override { return _materialPath; }
  int RenderIndex() const override { return _renderOrder; }
  int Quality() const override { return _quality; }
  EffectSortType SortType() const override { return _sortType; }
  /// Requests the material anew and restarts the clock; without data, the earlier settings stay.
  Ref<GFXPostEffect> SetDate(const std::optional<GfxPostEffectData>& data);
  void SetQuality(int quality) { _quality = quality; }
  void Tick(float deltaTime) override;
  bool OnRenderImage(Picture source, Picture destination) override;
  /// Writes the key frames that are running `elapsedTime` seconds after the start.
  void ProcessingMaterialPrepertie(float elapsedTime);

  std::vector<PostEffectFXMaterialKeyFrame> materialKeyFrames;

 private:
  std::string _name;
  std::string _materialPath;
  float _effectiveTime = 0;
  float _startTime = 0;
  float _elapsedTime = 0;
};

void DescribeGfxPostEffect(reflect::Registry& types);

}  // namespace quorvel
