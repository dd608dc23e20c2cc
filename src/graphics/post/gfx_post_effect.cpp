/*
 * Draws a full-screen material for a limited time and blends its properties along key frames.
 * SetDate takes the settings, requests the material and starts the clock. Tick then measures the
 * time since that start, and OnRenderImage uses it to write the running key frames before it
 * draws. Past the effect's length OnRenderImage answers false, which tells the chain that nothing
 * was drawn.
 */
#include "graphics/post/gfx_post_effect.h"

#include "engine/reflect/registry.h"
#include "engine/scene/time.h"
#include "graphics/post/describe_effect.h"

namespace quorvel {

int PostEffectFXMaterialKeyFrame::Compare(const PostEffectFXMaterialKeyFrame& x,
                                          const PostEffectFXMaterialKeyFrame& y) {
  // The length decides only between equal starts: (1, 2) against (1, 3) gives -1. When a NaN
  // leaves the pairs unordered, both tests fail and the answer is 0.
  const auto order = std::pair(x.StartTime, x.effectiveTime) <=> std::pair(y.StartTime, y.effectiveTime);
  return std::is_lt(order) ? -1 : std::is_gt(order);
}

Ref<GFXPostEffect> GFXPostEffect::SetDate(const std::optional<GfxPostEffectData>& data) {
  if (data) {
    _sortType = data->sortType;
    _quality = data->quality;
    _renderOrder = data->renderOrder;
    _materialPath = data->materialPath;
    _effectiveTime = data->effectiveTime;
    // Replaced, not appended: an effect that comes back from the cache must not keep an earlier action's frames.
    materialKeyFrames = data->gfxMaterialKeyFrames;
  }
  // Has to follow the assignments, because the request reads `_materialPath`. An effect fresh from
  // FactoryCreate has an empty path and so has requested nothing yet.
  Reload();
  // The clock starts with the request, not with the material's arrival, so time spent loading
  // counts against `_effectiveTime`.
  _startTime = Time::Now();
  _elapsedTime = 0;
  return this;
}

void GFXPostEffect::Tick(float) { _elapsedTime = Time::Now() - _startTime; }

bool GFXPostEffect::OnRenderImage(Picture source, Picture destination) {
  // An elapsed time equal to the length still draws. The switch for all effects is not read here;
  // CheckSupport tests it when the chain picks its active effects.
  if (!SwitchLua || !LUA_SWITCH_FOR_GLOBAL || !material || _elapsedTime > _effectiveTime) return false;
  ProcessingMaterialPrepertie(_elapsedTime);
  return Blit(source, destination);
}

void GFXPostEffect::ProcessingMaterialPrepertie(float elapsedTime) {
  using Type = PostEffectFXMaterialKeyFrame::ValueType;
  // Repeats the caller's test because scripts can call this method directly, before a material has
  // loaded.
  if (!material) return;
  for (const PostEffectFXMaterialKeyFrame& key : materialKeyFrames) {
    if (key.effectiveTime == 0) continue;
    const float t = (elapsedTime - key.StartTime) / key.effectiveTime;
    // With a start of 1 and a length of 2, t is 0.5 at 2 seconds, while at 1 and at 3 seconds
    // nothing is written. The negated form also skips a NaN. After the end, the material keeps the
    // last value written.
    if (!(t > 0 && t < 1)) continue;
    // All four numbers are blended whatever the type, and each case takes the part it needs. If
    // two running keys name the same property, the later one in the list wins.
    const Vec4 value = Lerp(key.startValue.vectorValue(), key.endValue.vectorValue(), t);
    switch (key.valueType) {
      case Type::Float:
        material->SetFloat(key.propertieName, value.x);
        break;
      case Type::Vector4:
        material->SetVector(key.propertieName, value);
        break;
      case Type::Vector2:
        material->SetTextureOffset(key.propertieName, Vec2(value));
        break;
      case Type::Color:
        material->SetColor(key.propertieName, Color(value));
        break;
    }
  }
}

void DescribeGfxPostEffect(reflect::Registry& types) {
  using Value = MaterialPropertieValue;
  using Key = PostEffectFXMaterialKeyFrame;
  using Data = GfxPostEffectData;
  // The action data reads and stores these records; scripts only pass them back.
  types.Struct<Value>("MaterialPropertieValue")
      .Field("f1", &Value::f1, reflect::kHidden)
      .Field("f2", &Value::f2, reflect::kHidden)
      .Field("f3", &Value::f3, reflect::kHidden)
      .Field("f4", &Value::f4, reflect::kHidden);
  types.Enum<Key::ValueType::Float, Key::ValueType::Vector4, Key::ValueType::Vector2, Key::ValueType::Color>(
      "PostEffectFXMaterialKeyFrame.ValueType");
  types.Struct<Key>("PostEffectFXMaterialKeyFrame")
      .Field("StartTime", &Key::StartTime, reflect::kHidden)
      .Field("effectiveTime", &Key::effectiveTime, reflect::kHidden)
      .Field("propertieName", &Key::propertieName, reflect::kHidden)
      .Field("valueType", &Key::valueType, reflect::kHidden)
      .Field("startValue", &Key::startValue, reflect::kHidden)
      .Field("endValue", &Key::endValue, reflect::kHidden);
  types.Struct<Data>("GfxPostEffectData")
      .Field("sortType", &Data::sortType, reflect::kHidden)
      .Field("quality", &Data::quality, reflect::kHidden)
      .Field("renderOrder", &Data::renderOrder, reflect::kHidden)
      .Field("materialPath", &Data::materialPath, reflect::kHidden)
      .Field("effectiveTime", &Data::effectiveTime, reflect::kHidden)
      .Field("gfxMaterialKeyFrames", &Data::gfxMaterialKeyFrames, reflect::kHidden);
  DescribeEffect<GFXPostEffect>(types, "GFXPostEffect")
      .Field("materialKeyFrames", &GFXPostEffect::materialKeyFrames)
      .Method("SetDate", &GFXPostEffect::SetDate)
      .Method("SetQuality", &GFXPostEffect::SetQuality)
      .Method("ProcessingMaterialPrepertie", &GFXPostEffect::ProcessingMaterialPrepertie);
}

}  // namespace quorvel
