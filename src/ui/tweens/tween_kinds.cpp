/*
 * Reads and writes the things that tweens animate, such as colours, alphas, lights, cameras and
 * transforms, and registers the tweens for scripts. The inherited OnUpdate blends `from` and `to`
 * by the eased factor and passes the result to SetValue; shakes, transform tweens and quaternion
 * turns replace that step with their own. value() is the way back, which RunTo uses to learn where
 * a new run starts. Some kinds look their components up once and keep them, while others ask the
 * object again on each call. DescribeTweenKinds registers the value bases before the kinds that
 * are built on them.
 */
#include "ui/tweens/tween_kinds.h"

#include "engine/base/log.h"
#include "engine/base/math/color.h"
#include "engine/base/math/random.h"
#include "engine/reflect/registry.h"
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
#include "ui/tweens/event_delegate.h"
#include "ui/tweens/tweener.h"

namespace quorvel {
namespace {

constexpr const char* kTintColor = "_TintColor";

// Null both without a renderer and when the renderer has no material to give, so callers test only
// the result.
Ref<Material> OwnMaterialOf(const Component& tween) {
  const auto renderer = tween.GetComponent<Renderer>();
  return renderer ? renderer->OwnMaterial() : nullptr;
}

}  // namespace

void AlphaTween::Cache() {
  // The flag is set before the search, so an object with none of these components is not searched
  // again, and a component added after the first use goes unnoticed. A graphic ends the search,
  // which leaves the other handles null.
  if (std::exchange(_cached, true) || (_graphic = GetComponent<Graphic>())) return;
  if ((_light = GetComponent<Light>())) {
    // Taken once, before this tween first writes to the light. SetValue multiplies this figure
    // rather than the current intensity, so repeated writes do not compound: a light of 2 at alpha
    // 0.5 gets 1 however often it is written.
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

// Writes to one target only, the first that Cache found in the order graphic, material, light,
// group. For colours, red, green and blue are read back and kept, so another writer may change
// them while the alpha runs.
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

// The graphic's drawing material is asked for on each call instead of being kept, so a graphic
// that changes its material is still followed. The renderer's material is the one that Cache
// stored.
Ref<Material> TweenTintAlpha::MaterialInUse() {
  Cache();
  return _graphic ? _graphic->MaterialForDrawing() : _material;
}

float TweenTintAlpha::value() { return MaterialInUse() ? MaterialInUse()->GetColor(kTintColor).a : 0; }

void TweenTintAlpha::SetValue(float alpha) {
  if (const Ref<Material> material = MaterialInUse())
    material->SetColor(kTintColor, material->GetColor(kTintColor).WithAlpha(alpha));
  // Stands apart from the material, because Cache can find a light on an object that has no
  // material to tint.
  if (_light) _light->intensity = mBaseIntensity * alpha;
}

float TweenCanvasGroupAlpha::value() {
  const auto group = GetComponent<WidgetGroup>();
  return group ? group->Alpha() : 1;
}

// Looks the group up on each write, so a group that is added or removed during the run is noticed;
// without one the write does nothing.
void TweenCanvasGroupAlpha::SetValue(float alpha) {
  if (const auto group = GetComponent<WidgetGroup>()) group->SetAlpha(alpha);
}

// Stores what it finds in `image`, which is why the callers below can use `image` directly once
// this has returned non-null. A failed search stores null, so the next call searches again.
Handle<SpriteImage> TweenImageFillAmout::Target() { return image ? image : image = GetComponent<SpriteImage>(); }
float TweenImageFillAmout::value() { return Target() ? image->FillAmount() : 0; }

void TweenImageFillAmout::SetValue(float amount) {
  if (Target()) image->SetFillAmount(amount);
}

// The camera tweens use the lookup's result directly, so the object must carry a Camera before the
// value is read or written; Begin already reads it.
float TweenFOV::value() { return GetComponent<Camera>()->fieldOfView; }
void TweenFOV::SetValue(float degrees) { GetComponent<Camera>()->fieldOfView = degrees; }
float TweenOrthoSize::value() { return GetComponent<Camera>()->orthographicSize; }
void TweenOrthoSize::SetValue(float size) { GetComponent<Camera>()->orthographicSize = size; }

void TweenColor::Cache() {
  // The chain stops at the first hit, so at most one of the three handles is ever set. A renderer
  // without a material counts as a miss and lets the search go on to the light.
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

// The tests can follow one another without an else because Cache fills no more than one handle.
void TweenColor::SetValue(Color color) {
  Cache();
  if (_graphic) _graphic->SetColor(color);
  if (_material) _material->SetMainColor(color);
  if (!_light) return;
  _light->color = color;
  // The sum of the channels decides and alpha is left out: (0.003, 0.003, 0.003) adds up to 0.009
  // and switches the light off, while (0.02, 0, 0) keeps it on. A brighter colour later in the run
  // switches it on again.
  _light->SetEnabled(color.r + color.g + color.b > 0.01f);
}

// Uses the shared material and not a copy of the renderer's own, so a write shows on everything
// else that draws with it. Nothing is cached, so a replaced material is picked up on the next
// call.
Ref<Material> TweenTintColor::SharedMaterial() const {
  const auto renderer = GetComponent<Renderer>();
  return renderer ? renderer->SharedMaterial() : nullptr;
}

Color TweenTintColor::value() { return SharedMaterial() ? SharedMaterial()->GetColor(colorProperty) : kBlack; }

void TweenTintColor::SetValue(Color color) {
  if (const Ref<Material> material = SharedMaterial()) material->SetColor(colorProperty, color);
}

// The transform itself is the rectangle, or the cast gives null. The error is logged only in
// builds without NDEBUG; in other builds the callers just fall back on their null tests.
Handle<RectTransform> TweenPosition::cachedRectTransform() const {
  const auto rect = GetTransform().As<RectTransform>();
#ifndef NDEBUG
  if (!rect) Log::Error("UI Mode Need RectTransform!");
#endif
  return rect;
}

Vec3 TweenPosition::value() {
  // `uiMode` is tested first, so `worldSpace` has no effect while it is on. SetValue makes the
  // same choice, which keeps the start that is read and the positions that are written in one
  // space.
  if (!uiMode) return worldSpace ? GetTransform()->Position() : GetTransform()->LocalPosition();
  const auto rect = cachedRectTransform();
  return rect ? Vec3(rect->AnchoredPosition(), 0) : kZero;
}

void TweenPosition::SetValue(Vec3 position) {
  if (!uiMode) return worldSpace ? GetTransform()->SetPosition(position) : GetTransform()->SetLocalPosition(position);
  // An anchored position has two axes, so z is dropped here and reads back as 0.
  if (const auto rect = cachedRectTransform()) rect->SetAnchoredPosition(Vec2(position));
}

void TweenPositionOrthogonality::SetValue(Vec3 position) {
  // The index of the axis that stays: 0 is x and 1 is y. A vertical tween of an object at (5, 2,
  // 0) that is given (9, 7, 0) writes (5, 7, 0).
  const int kept = isVertical ? 0 : 1;
  // Read anew on each write, so other code can move the object along the kept axis during the run.
  // value() goes by the same mode flags as the base's SetValue, so both speak of the same space.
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
  // Blending the angles turns each by its plain difference: from 350 to 10 degrees it passes 180
  // halfway.
  if (!quaternionLerp) return ValueTween::OnUpdate(factor, isFinished);
  // Writes the rotation directly and bypasses SetValue, since going back through angles would lose
  // the arc. From 350 to 10 degrees this turns only 20 and is at 0 halfway.
  GetTransform()->SetLocalRotation(Slerp(FromEuler(from), FromEuler(to), factor));
}

Vec3 TweenScale::value() { return GetTransform()->LocalScale(); }
void TweenScale::SetValue(Vec3 scale) { GetTransform()->SetLocalScale(scale); }

Handle<TweenShake> TweenShake::Begin(SceneObject& object, Vec3 limit, float duration, float delay) {
  const Handle<TweenShake> tween = UITweener::Begin<TweenShake>(object, duration, delay);
  if (!tween) return nullptr;
  // Must be set before FinishIfInstant, which for a duration of zero or less samples at once and
  // so already uses the limit.
  tween->limit = limit;
  tween->FinishIfInstant();
  return tween;
}

void TweenShake::OnUpdate(float factor, bool) {
  // The range shrinks as the factor grows: a limit of 10 gives offsets within 7.5 either way at
  // factor 0.25, and none at factor 1, which puts the object back on its resting pose.
  const Vec3 reach = limit * (1 - factor);
  RandomSource& random = RandomSource::Shared();
  SetValue({random.Range(-reach.x, reach.x), random.Range(-reach.y, reach.y), random.Range(-reach.z, reach.z)});
}

Handle<Transform> TweenShake::target() {
  const Handle<Transform> own = GetTransform();
  // Taken once and kept for the life of the tween, so a later run shakes about the same pose even
  // if the object has been moved in between.
  if (!_rest) {
    const auto rect = own.As<RectTransform>();
    // Local and world figures are both recorded, so `isLocal` and `shakeType` may change later
    // without reading a pose that a shake has already displaced.
    _rest = {.is3D = !rect,
             .localPosition = own->LocalPosition(),
             .ancheredPosition3D = rect ? rect->AnchoredPosition3D() : Vec3(),
             .position = own->Position(),
             .scale = own->LocalScale(),
             .localAngles = own->LocalEulerAngles(),
             .angles = own->EulerAngles()};
  }
  return own;
}

void TweenShake::SetValue(Vec3 offset) {
  // Calling target() comes first because it fills `_rest`, which the lines below read. Offsets are
  // added to that pose and not to the present one, so they never pile up from frame to frame.
  Transform& target = *this->target();
  _offset = offset;
  // Scale has only a local form, so `isLocal` does not matter here.
  if (shakeType == ShakeType::eScale) return target.SetLocalScale(_rest->scale + offset);
  if (shakeType != ShakeType::ePosition)
    return isLocal ? target.SetLocalEulerAngles(_rest->localAngles + offset)
                   : target.SetEulerAngles(_rest->angles + offset);
  if (!isLocal) return target.SetPosition(_rest->position + offset);
  // `is3D` means that the transform was no rectangle. The last line can therefore use the cast
  // without a test, as it is reached only when the cast succeeded while the pose was taken.
  if (_rest->is3D) return target.SetLocalPosition(_rest->localPosition + offset);
  GetTransform().As<RectTransform>()->SetAnchoredPosition3D(_rest->ancheredPosition3D + offset);
}

// Position and rotation are in world space but scale is local, matching the setters that OnUpdate
// calls.
TweenTransform::Pose::Pose(const Transform& transform)
    : position(transform.Position()), rotation(transform.Rotation()), scale(transform.LocalScale()) {}

Handle<TweenTransform> TweenTransform::Begin(SceneObject& object, float duration, Handle<Transform> start,
                                             Handle<Transform> end) {
  const Handle<TweenTransform> tween = UITweener::Begin<TweenTransform>(object, duration);
  if (!tween) return nullptr;
  // A null start is allowed and means the object's own pose. Both ends must be in place before
  // FinishIfInstant, which may sample at once.
  tween->from = start;
  tween->to = end;
  tween->FinishIfInstant();
  return tween;
}

void TweenTransform::OnUpdate(float factor, bool isFinished) {
  if (!to) return;
  Transform& own = *GetTransform();
  // The object's own pose is recorded at the first update, before anything is written, and is not
  // taken again on later runs.
  if (!_start) _start.emplace(own);
  // `from` and `to` are read on every update, so the tween follows them if they move while it
  // runs.
  const Pose start = from ? Pose(*from) : *_start, end(*to);
  // Unclamped, so a curve that overshoots carries the object past its end: from 0 to 10 at factor
  // 1.2 gives 12.
  own.SetPosition(LerpUnclamped(start.position, end.position, factor));
  own.SetLocalScale(LerpUnclamped(start.scale, end.scale, factor));
  own.SetRotation(Slerp(start.rotation, end.rotation, factor));
  // Comes after the last pose has been written, and only on the finishing update, so the hierarchy
  // stays unchanged during the run.
  if (parentWhenFinished && isFinished) own.SetParent(to);
}

namespace {

/// Every kind of colours, vectors and flags writes its ends into its value; of the number kinds only `TweenFOV` does.
enum class EndsToValue { No, Yes };

template <class T>
void DescribeBase(reflect::Registry& types, std::string_view name, EndsToValue endsToValue) {
  using Tween = ValueTween<T>;
  // value and SetValue are virtual, so the property registered on this base reaches the override
  // of whichever kind the object is.
  auto base = types.Class<Tween, UITweener>(name)
                  .Field("from", &Tween::from)
                  .Field("to", &Tween::to)
                  .Property("value", &Tween::value, &Tween::SetValue);
  if (endsToValue == EndsToValue::Yes)
    base.Method("SetCurrentValueToStart", &Tween::SetCurrentValueToStart)
        .Method("SetCurrentValueToEnd", &Tween::SetCurrentValueToEnd);
}

/// Whether a kind's `Begin` takes a delay after its target.
enum class Delay { No, Yes };

/// `alias` is a second name of its value. Templates and the game's own code use the kinds that are `kHidden` from
/// scripts.
template <class Kind, class Base = ValueTween<typename Kind::ValueType>>
reflect::ClassBuilder<Kind> DescribeKind(reflect::Registry& types, std::string_view name, const char* alias,
                                         Delay delay, reflect::Marks marks = reflect::kNoMarks) {
  auto kind = types.Class<Kind, Base>(name).Property(alias, &Kind::value, &Kind::SetValue, marks);
  using Target = typename Kind::ValueType;
  // A function pointer does not carry its default arguments, so the zero delay has to be given
  // again for scripts.
  if (delay == Delay::Yes) return kind.StaticMethod("Begin", &Kind::template BeginAs<Kind>, Defaults(0.0f), marks);
  // The wrapper hides the delay from the script's signature; BeginAs then falls back on its own
  // default of 0.
  return kind.StaticMethod(
      "Begin",
      [](SceneObject& object, float duration, Target target) {
        return Kind::template BeginAs<Kind>(object, duration, target);
      },
      marks);
}

/// The helpers' names for one end of a tween; a helper without getters has none for them.
struct EndNames {
  const char* set;
  const char* setX;
  const char* setY;
  const char* getX = nullptr;
  const char* getY = nullptr;
};

// The end is a template argument, a pointer to the member `from` or `to`. The lambdas can thus
// name it without capturing anything, and one body serves both ends.
template <class Kind, Vec3 ValueTween<Vec3>::*kEnd>
void DescribeEnd(reflect::ClassBuilder<void>& helper, const EndNames& names) {
  helper
      .StaticMethod(names.set,
                    [](Kind* tween, float x, float y, float z) {
                      // A null tween is ignored here and in the other helpers, so scripts may pass
                      // a tween they failed to find.
                      if (tween) tween->*kEnd = {x, y, z};
                    })
      .StaticMethod(names.setX,
                    [](Kind* tween, float x) {
                      if (tween) (tween->*kEnd).x = x;
                    })
      .StaticMethod(names.setY, [](Kind* tween, float y) {
        if (tween) (tween->*kEnd).y = y;
      });
  // `getX` alone decides for both getters, so the two names must be given or left out together.
  if (!names.getX) return;
  helper.StaticMethod(names.getX, [](Kind* tween) { return tween ? (tween->*kEnd).x : 0; })
      .StaticMethod(names.getY, [](Kind* tween) { return tween ? (tween->*kEnd).y : 0; });
}

/// Only the helper of `TweenPosition` reads the ends back.
template <class Kind>
reflect::ClassBuilder<void> DescribeEnds(reflect::Registry& types, std::string_view name, bool getters) {
  auto helper = types.StaticClass(name);
  DescribeEnd<Kind, &Kind::from>(
      helper, {"SetFrom", "SetFromX", "SetFromY", getters ? "GetFromX" : nullptr, getters ? "GetFromY" : nullptr});
  DescribeEnd<Kind, &Kind::to>(
      helper, {"SetTo", "SetToX", "SetToY", getters ? "GetToX" : nullptr, getters ? "GetToY" : nullptr});
  // Returned so that the caller can add further methods to the same helper class.
  return helper;
}

void Replay(UITweener* tweener, bool isForward, const EventDelegate::Callback& finishCallBack) {
  if (!tweener) return;
  // Added before playing, because Play updates at once and a tween of zero duration finishes
  // inside that call.
  if (finishCallBack) tweener->AddOnFinished(EventDelegate(finishCallBack));
  tweener->ResetToBeginning();
  tweener->Play(isForward);
}

void ReplayFill(TweenImageFillAmout* tweener, float from, float to, float time,
                const EventDelegate::Callback& finishCallBack) {
  if (!tweener) return;
  // The ends go in first, since Replay samples them immediately through ResetToBeginning.
  tweener->from = from;
  tweener->to = to;
  // A time of zero or less keeps the duration that the tween already has.
  if (time > 0) tweener->duration = time;
  Replay(tweener, true, finishCallBack);
}

void DescribeHelpers(reflect::Registry& types) {
  DescribeEnds<TweenRectPosition>(types, "Framework.UI.UIHelper.TweenRectPositionHelper", false);
  DescribeEnds<TweenPosition>(types, "Framework.UI.UIHelper.TweenPositionHelper", true)
      .StaticMethod("AddOnFinished",
                    [](TweenPosition* tween, EventDelegate& entry) {
                      if (tween) tween->AddOnFinished(entry);
                    })
      .StaticMethod("RemoveOnFinished",
                    [](TweenPosition* tween, EventDelegate& entry) {
                      if (tween) tween->RemoveOnFinished(entry);
                    })
      .StaticMethod("Toggle",
                    [](TweenPosition* tween) {
                      if (tween) tween->Toggle();
                    })
      .StaticMethod("GetValueX", [](TweenPosition* tween) { return tween ? tween->value().x : 0; })
      .StaticMethod("GetValueY", [](TweenPosition* tween) { return tween ? tween->value().y : 0; })
      .StaticMethod("GetValue", [](TweenPosition* tween, float& x, float& y, float& z) {
        // Scripts get three zeros for a null tween, so the outputs are written in either case.
        const Vec3 value = tween ? tween->value() : kZero;
        x = value.x, y = value.y, z = value.z;
      });
  types.StaticClass("Framework.LuaCallUtil.TweenHelper")
      .StaticMethod("Play", &Replay, Defaults(nullptr))
      .StaticMethod("TweenImageFillAmoutPlayFarword", &ReplayFill, Defaults(nullptr));
}

void DescribePoseKinds(reflect::Registry& types) {
  DescribeKind<TweenPosition>(types, "TweenPosition", "position", Delay::No)
      .Field("uiMode", &TweenPosition::uiMode)
      .Field("worldSpace", &TweenPosition::worldSpace)
      .Property("cachedRectTransform", &TweenPosition::cachedRectTransform)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Vec3 position, bool worldSpace) {
        const auto tween = UITweener::Begin<TweenPosition>(object, duration);
        // Returns the null handle itself and not nullptr, because both returns of the lambda must
        // deduce the same type.
        if (!tween) return tween;
        // Has to precede RunTo, which reads the current position as `from`; set afterwards, the
        // start would be in one space and the target in the other. That is why BeginAs is not used
        // here.
        tween->worldSpace = worldSpace;
        tween->RunTo(position);
        return tween;
      });
  types.Class<TweenPositionOrthogonality, TweenPosition>("TweenPositionOrthogonality")
      .Field("isVertical", &TweenPositionOrthogonality::isVertical, reflect::kHidden);
  DescribeKind<TweenRectPosition>(types, "TweenRectPosition", "position", Delay::No)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Vec3 position, bool /*worldSpace*/) {
        // The flag is accepted so that calls can pass the same arguments as for TweenPosition, but
        // an anchored position has no world form.
        return TweenRectPosition::BeginAs<TweenRectPosition>(object, duration, position);
      });
  DescribeKind<TweenScale>(types, "TweenScale", "scale", Delay::No);

  // Scripts see the rotation itself, and only its ends as angles.
  const auto rotation = [](TweenRotation& self) { return self.GetTransform()->LocalRotation(); };
  const auto setRotation = [](TweenRotation& self, Quat value) { self.GetTransform()->SetLocalRotation(value); };
  types.Class<TweenRotation, ValueTween<Vec3>>("TweenRotation")
      .Field("quaternionLerp", &TweenRotation::quaternionLerp)
      .Property("value", rotation, setRotation)
      .Property("rotation", rotation, setRotation)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Quat target) {
        // The ends are stored as angles, so the rotation that the script passes is converted
        // first.
        return TweenRotation::BeginAs<TweenRotation>(object, duration, ToEuler(target));
      });

  using enum TweenShake::ShakeType;
  types.Enum<ePosition, eScale, eRotation>("ShakeType");
  types.Class<TweenShake, UITweener>("TweenShake")
      .Field("limit", &TweenShake::limit)
      .Field("isLocal", &TweenShake::isLocal)
      .Field("shakeType", &TweenShake::shakeType)
      .Property("value", &TweenShake::value, &TweenShake::SetValue)
      .Property("target", &TweenShake::target)
      .StaticMethod("Begin", &TweenShake::Begin, Defaults(0.0f));
  types.Class<TweenTransform, UITweener>("TweenTransform")
      .Field("from", &TweenTransform::from)
      .Field("to", &TweenTransform::to)
      .Field("parentWhenFinished", &TweenTransform::parentWhenFinished)
      .StaticMethod("Begin", &TweenTransform::Begin)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Handle<Transform> to) {
        // The null start makes the tween leave from the object's own pose.
        return TweenTransform::Begin(object, duration, nullptr, to);
      });
}

}  // namespace

// Keeps to an order in which a base is described before the kinds that name it, as with AlphaTween
// and the two kinds after it; a new kind belongs below its base.
void DescribeTweenKinds(reflect::Registry& types) {
  DescribeBase<float>(types, "NumberTween", EndsToValue::No);
  DescribeBase<Vec3>(types, "VectorTween", EndsToValue::Yes);
  types.Extend<ValueTween<Vec3>>().Property("cachedTransform", &Component::GetTransform);
  DescribeBase<Color>(types, "ColorTween", EndsToValue::Yes);
  DescribeBase<bool>(types, "FlagTween", EndsToValue::Yes);
  types.Class<AlphaTween, ValueTween<float>>("AlphaTween")
      .Field("mBaseIntensity", &AlphaTween::mBaseIntensity, reflect::kUnstored);
  DescribeKind<TweenAlpha, AlphaTween>(types, "TweenAlpha", "alpha", Delay::Yes);
  DescribeKind<TweenTintAlpha, AlphaTween>(types, "TweenTintAlpha", "alpha", Delay::Yes, reflect::kHidden);
  DescribeKind<TweenCanvasGroupAlpha>(types, "TweenCanvasGroupAlpha", "alpha", Delay::Yes, reflect::kHidden);
  DescribeKind<TweenImageFillAmout>(types, "TweenImageFillAmout", "fillAmount", Delay::Yes)
      .Field("image", &TweenImageFillAmout::image);
  DescribeKind<TweenFOV>(types, "TweenFOV", "fov", Delay::No)
      .Property("cachedCamera", &Component::GetComponent<Camera>)
      .Method("SetCurrentValueToStart", &TweenFOV::SetCurrentValueToStart)
      .Method("SetCurrentValueToEnd", &TweenFOV::SetCurrentValueToEnd);
  DescribeKind<TweenOrthoSize>(types, "TweenOrthoSize", "orthoSize", Delay::No)
      .Property("cachedCamera", &Component::GetComponent<Camera>);
  DescribeKind<TweenColor>(types, "TweenColor", "color", Delay::No, reflect::kHidden);
  DescribeKind<TweenTintColor>(types, "TweenTintColor", "color", Delay::No, reflect::kHidden)
      .Field("colorProperty", &TweenTintColor::colorProperty, reflect::kHidden);
  // Described directly and not through DescribeKind, so this kind has neither a static Begin nor a
  // second name for its value.
  types.Class<TweenActive, ValueTween<bool>>("TweenActive")
      .Field("Target", &TweenActive::Target, reflect::kHidden)
      .Property("cachedInstance", &TweenActive::cachedInstance, reflect::kHidden);
  DescribePoseKinds(types);
  DescribeHelpers(types);
}

}  // namespace quorvel
