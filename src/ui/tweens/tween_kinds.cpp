#include "ui/tweens/tween_kinds.h"

#include "engine/base/log.h"
#include "engine/base/math/random.h"
#include "engine/render/assets/material.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/light.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/widgets/canvas/rect_transform.h"
#include "engine/widgets/canvas/widget.h"
#include "engine/widgets/graphics/graphic.h"
#include "engine/widgets/graphics/images.h"

namespace quorvel {
namespace {

constexpr const char* kTintColor = "_TintColor";

Ref<Material> OwnMaterialOf(const Component& tween) {
  const auto renderer = tween.GetComponent<Renderer>();
  return renderer ? renderer->OwnMaterial() : nullptr;
}

}  // namespace

void AlphaTween::Cache() {
  if (std::exchange(_cached, true) || (_graphic = GetComponent<Graphic>())) return;
  if ((_light = GetComponent<Light>())) {
    mBaseIntensity = _light->intensity;
  } else {
    _material = OwnMaterialOf(*this);
  }
  _group = GetComponent<WidgetGroup>();
}

float TweenAlpha::value() {
  Cache();
  if (_graphic) return _graphic->GetColor().a;
  if (_group) return _group->Alpha();
  return _material ? _material->MainColor().a : 1;
}

void TweenAlpha::SetValue(float alpha) {
  Cache();
  if (_graphic) return _graphic->SetColor(_graphic->GetColor().WithAlpha(alpha));
  if (_material) return _material->SetMainColor(_material->MainColor().WithAlpha(alpha));
  if (_light) {
    _light->intensity = mBaseIntensity * alpha;
  } else if (_group) {
    _group->SetAlpha(alpha);
  }
}

Ref<Material> TweenTintAlpha::MaterialInUse() {
  Cache();
  return _graphic ? _graphic->MaterialForDrawing() : _material;
}

float TweenTintAlpha::value() { return MaterialInUse() ? MaterialInUse()->GetColor(kTintColor).a : 0; }

void TweenTintAlpha::SetValue(float alpha) {
  if (const Ref<Material> material = MaterialInUse())
    material->SetColor(kTintColor, material->GetColor(kTintColor).WithAlpha(alpha));
  if (_light) _light->intensity = mBaseIntensity * alpha;
}

float TweenCanvasGroupAlpha::value() {
  const auto group = GetComponent<WidgetGroup>();
  return group ? group->Alpha() : 1;
}

void TweenCanvasGroupAlpha::SetValue(float alpha) {
  if (const auto group = GetComponent<WidgetGroup>()) group->SetAlpha(alpha);
}

Handle<SpriteImage> TweenImageFillAmout::Target() { return image ? image : image = GetComponent<SpriteImage>(); }
float TweenImageFillAmout::value() { return Target() ? image->FillAmount() : 0; }

void TweenImageFillAmout::SetValue(float amount) {
  if (Target()) image->SetFillAmount(amount);
}

float TweenFOV::value() { return GetComponent<Camera>()->fieldOfView; }
void TweenFOV::SetValue(float degrees) { GetComponent<Camera>()->fieldOfView = degrees; }
float TweenOrthoSize::value() { return GetComponent<Camera>()->orthographicSize; }
void TweenOrthoSize::SetValue(float size) { GetComponent<Camera>()->orthographicSize = size; }

void TweenColor::Cache() {
  if (std::exchange(_cached, true) || (_graphic = GetComponent<Graphic>()) || (_material = OwnMaterialOf(*this)))
    return;
  _light = GetComponent<Light>();
}

Color TweenColor::value() {
  Cache();
  if (_graphic) return _graphic->GetColor();
  if (_material) return _material->MainColor();
  return _light ? _light->color : kBlack;
}

void TweenColor::SetValue(Color color) {
  Cache();
  if (_graphic) _graphic->SetColor(color);
  if (_material) _material->SetMainColor(color);
  if (!_light) return;
  _light->color = color;
  _light->SetEnabled(color.r + color.g + color.b > 0.01f);
}

Ref<Material> TweenTintColor::SharedMaterial() const {
  const auto renderer = GetComponent<Renderer>();
  return renderer ? renderer->SharedMaterial() : nullptr;
}

Color TweenTintColor::value() { return SharedMaterial() ? SharedMaterial()->GetColor(colorProperty) : kBlack; }

void TweenTintColor::SetValue(Color color) {
  if (const Ref<Material> material = SharedMaterial()) material->SetColor(colorProperty, color);
}

Handle<RectTransform> TweenPosition::cachedRectTransform() const {
  const auto rect = GetTransform().As<RectTransform>();
#ifndef NDEBUG
  if (!rect) Log::Error("UI Mode Need RectTransform!");
#endif
  return rect;
}

Vec3 TweenPosition::value() {
  if (!uiMode) return worldSpace ? GetTransform()->Position() : GetTransform()->LocalPosition();
  const auto rect = cachedRectTransform();
  return rect ? Vec3(rect->AnchoredPosition(), 0) : kZero;
}

void TweenPosition::SetValue(Vec3 position) {
  if (!uiMode) return worldSpace ? GetTransform()->SetPosition(position) : GetTransform()->SetLocalPosition(position);
  if (const auto rect = cachedRectTransform()) rect->SetAnchoredPosition(Vec2(position));
}

void TweenPositionOrthogonality::SetValue(Vec3 position) {
  const int kept = isVertical ? 0 : 1;
  position[kept] = value()[kept];
  TweenPosition::SetValue(position);
}

Vec3 TweenRectPosition::value() {
  const auto rect = GetTransform().As<RectTransform>();
  return rect ? Vec3(rect->AnchoredPosition(), 0) : kZero;
}

void TweenRectPosition::SetValue(Vec3 position) {
  if (const auto rect = GetTransform().As<RectTransform>()) rect->SetAnchoredPosition(Vec2(position));
}

Vec3 TweenRotation::value() { return GetTransform()->LocalEulerAngles(); }
void TweenRotation::SetValue(Vec3 angles) { GetTransform()->SetLocalEulerAngles(angles); }

void TweenRotation::OnUpdate(float factor, bool isFinished) {
  if (!quaternionLerp) return ValueTween::OnUpdate(factor, isFinished);
  GetTransform()->SetLocalRotation(Slerp(FromEuler(from), FromEuler(to), factor));
}

Vec3 TweenScale::value() { return GetTransform()->LocalScale(); }
void TweenScale::SetValue(Vec3 scale) { GetTransform()->SetLocalScale(scale); }

Handle<TweenShake> TweenShake::Begin(SceneObject& object, Vec3 limit, float duration, float delay) {
  const Handle<TweenShake> tween = UITweener::Begin<TweenShake>(object, duration, delay);
  if (!tween) return nullptr;
  tween->limit = limit;
  tween->FinishIfInstant();
  return tween;
}

void TweenShake::OnUpdate(float factor, bool) {
  const Vec3 reach = limit * (1 - factor);
  RandomSource& random = RandomSource::Shared();
  SetValue({random.Range(-reach.x, reach.x), random.Range(-reach.y, reach.y), random.Range(-reach.z, reach.z)});
}

void TweenShake::SetValue(Vec3 offset) {
  Transform& target = *GetTransform();
  if (!_rest) {
    const auto rect = GetTransform().As<RectTransform>();
    _rest = {.is3D = !rect,
             .localPosition = target.LocalPosition(),
             .ancheredPosition3D = rect ? rect->AnchoredPosition3D() : Vec3(),
             .position = target.Position(),
             .scale = target.LocalScale(),
             .localAngles = target.LocalEulerAngles(),
             .angles = target.EulerAngles()};
  }
  _offset = offset;
  if (shakeType == ShakeType::eScale) return target.SetLocalScale(_rest->scale + offset);
  if (shakeType != ShakeType::ePosition)
    return isLocal ? target.SetLocalEulerAngles(_rest->localAngles + offset)
                   : target.SetEulerAngles(_rest->angles + offset);
  if (!isLocal) return target.SetPosition(_rest->position + offset);
  if (_rest->is3D) return target.SetLocalPosition(_rest->localPosition + offset);
  GetTransform().As<RectTransform>()->SetAnchoredPosition3D(_rest->ancheredPosition3D + offset);
}

TweenTransform::Pose::Pose(const Transform& transform)
    : position(transform.Position()), rotation(transform.Rotation()), scale(transform.LocalScale()) {}

Handle<TweenTransform> TweenTransform::Begin(SceneObject& object, float duration, Handle<Transform> start,
                                             Handle<Transform> end) {
  const Handle<TweenTransform> tween = UITweener::Begin<TweenTransform>(object, duration);
  if (!tween) return nullptr;
  tween->from = start;
  tween->to = end;
  tween->FinishIfInstant();
  return tween;
}

void TweenTransform::OnUpdate(float factor, bool isFinished) {
  if (!to) return;
  Transform& own = *GetTransform();
  if (!_start) _start.emplace(own);
  const Pose start = from ? Pose(*from) : *_start, end(*to);
  own.SetPosition(LerpUnclamped(start.position, end.position, factor));
  own.SetLocalScale(LerpUnclamped(start.scale, end.scale, factor));
  own.SetRotation(Slerp(start.rotation, end.rotation, factor));
  if (parentWhenFinished && isFinished) own.SetParent(to);
}

}  // namespace quorvel
