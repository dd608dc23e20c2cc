/*
 * Makes the tween classes available to scripts through the reflection registry. DescribeTweenKinds
 * works from base to derived: DescribeBase covers a ValueTween with its two ends and its value,
 * and DescribeKind puts a class on top with a second name for the value and a static Begin,
 * returning the builder so that callers can add more members. Classes that do not fit this
 * pattern, such as the rotation and the shake, are described by hand. DescribeHelpers comes last,
 * with static functions that take the tween as an argument and accept a null one.
 */
#include "engine/base/math/color.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/tweens/event_delegate.h"
#include "ui/tweens/tween_kinds.h"
#include "ui/tweens/tweener.h"

namespace quorvel {
namespace {

// Each value type gets a registered class of its own. DescribeKind takes it as the base unless
// told otherwise, so from, to and value are described only once for all kinds of that type.
template <class T>
void DescribeBase(reflect::Registry& types, std::string_view name) {
  using Tween = ValueTween<T>;
  types.Class<Tween, UITweener>(name)
      .Field("from", &Tween::from)
      .Field("to", &Tween::to)
      .Property("value", &Tween::value, &Tween::SetValue)
      .Method("SetCurrentValueToStart", &Tween::SetCurrentValueToStart)
      .Method("SetCurrentValueToEnd", &Tween::SetCurrentValueToEnd);
}

/// `alias` is a second name of its value. Templates and the game's own code use the kinds that are `kHidden` from
/// scripts.
template <class Kind, class Base = ValueTween<typename Kind::ValueType>>
reflect::ClassBuilder<Kind> DescribeKind(reflect::Registry& types, std::string_view name, const char* alias,
                                         reflect::Marks marks = reflect::kNoMarks) {
  // The alias and the inherited value reach the same thing: on a TweenFOV, fov and value are one.
  // The marks go to the alias and Begin alone; a hidden kind keeps its class name and what it
  // inherits as they are.
  return types.Class<Kind, Base>(name)
      .Property(alias, &Kind::value, &Kind::SetValue, marks)
      .StaticMethod("Begin", &Kind::template BeginAs<Kind>, Defaults(0.0f), marks);
}

/// The helpers' names for one end of a tween.
struct EndNames {
  // All five are plain strings given by position, so a list in another order still compiles and
  // ties a name to the wrong function.
  const char* set;
  const char* setX;
  const char* setY;
  const char* getX;
  const char* getY;
};

// The end is a template argument, so one body serves both from and to, and the lambdas need no
// capture. Setters ignore a null tween, and getters answer 0 for it. With from at (1, 2, 3),
// SetFromX with 5 gives (5, 2, 3); z can be changed only by setting all three.
template <class Kind, Vec3 ValueTween<Vec3>::*kEnd>
void DescribeEnd(reflect::ClassBuilder<void>& helper, const EndNames& names) {
  helper
      .StaticMethod(names.set,
                    [](Kind* tween, float x, float y, float z) {
                      if (tween) tween->*kEnd = {x, y, z};
                    })
      .StaticMethod(names.setX,
                    [](Kind* tween, float x) {
                      // The brackets are needed, as the dot binds more tightly than the member
                      // pointer operator.
                      if (tween) (tween->*kEnd).x = x;
                    })
      .StaticMethod(names.setY,
                    [](Kind* tween, float y) {
                      if (tween) (tween->*kEnd).y = y;
                    })
      .StaticMethod(names.getX, [](Kind* tween) { return tween ? (tween->*kEnd).x : 0; })
      .StaticMethod(names.getY, [](Kind* tween) { return tween ? (tween->*kEnd).y : 0; });
}

template <class Kind>
reflect::ClassBuilder<void> DescribeEnds(reflect::Registry& types, std::string_view name) {
  auto helper = types.StaticClass(name);
  DescribeEnd<Kind, &Kind::from>(helper, {"SetFrom", "SetFromX", "SetFromY", "GetFromX", "GetFromY"});
  DescribeEnd<Kind, &Kind::to>(helper, {"SetTo", "SetToX", "SetToY", "GetToX", "GetToY"});
  // Handed back for further functions: the helper of TweenPosition gets more, that of
  // TweenRectPosition has just the ends.
  return helper;
}

void Replay(UITweener* tweener, bool isForward, const EventDelegate::Callback& finishCallBack) {
  if (!tweener) return;
  // Added before the start, so that even a run that ends at once would find it. An empty callback
  // adds nothing.
  if (finishCallBack) tweener->AddOnFinished(EventDelegate(finishCallBack));
  // The reset comes before Play, so a replay does not depend on where the last run left the tween.
  tweener->ResetToBeginning();
  tweener->Play(isForward);
}

void ReplayFill(TweenImageFillAmout* tweener, float from, float to, float time,
                const EventDelegate::Callback& finishCallBack) {
  if (!tweener) return;
  // The ends are written before Replay resets and starts the tween, so that the run uses the new
  // ones. It goes forward only; to empty an image, pass 1 as from and 0 as to.
  tweener->from = from;
  tweener->to = to;
  // Zero or less keeps the tween's duration: with 0.3 set, a time of 0 leaves 0.3, while a time of
  // 2 replaces it for later runs too.
  if (time > 0) tweener->duration = time;
  Replay(tweener, true, finishCallBack);
}

void DescribeHelpers(reflect::Registry& types) {
  DescribeEnds<TweenRectPosition>(types, "Framework.UI.UIHelper.TweenRectPositionHelper");
  DescribeEnds<TweenPosition>(types, "Framework.UI.UIHelper.TweenPositionHelper")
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
        // The three parts go back through the reference arguments, and are all 0 for a null tween.
        const Vec3 value = tween ? tween->value() : kZero;
        x = value.x, y = value.y, z = value.z;
      });
  types.StaticClass("Framework.LuaCallUtil.TweenHelper")
      .StaticMethod("Play", &Replay, Defaults(nullptr))
      .StaticMethod("TweenImageFillAmoutPlayFarword", &ReplayFill, Defaults(nullptr));
}

void DescribePoseKinds(reflect::Registry& types) {
  DescribeKind<TweenPosition>(types, "TweenPosition", "position")
      .Field("uiMode", &TweenPosition::uiMode)
      .Field("worldSpace", &TweenPosition::worldSpace)
      .Property("cachedRectTransform", &TweenPosition::cachedRectTransform)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Vec3 position, bool worldSpace) {
        // A second Begin beside the one from DescribeKind. This one ends in a bool, the other in a
        // number that may be left out.
        const auto tween = UITweener::Begin<TweenPosition>(object, duration);
        if (!tween) return tween;
        // Set before RunTo, so that the run starts with the space already chosen.
        tween->worldSpace = worldSpace;
        tween->RunTo(position);
        return tween;
      });
  types.Class<TweenPositionOrthogonality, TweenPosition>("TweenPositionOrthogonality")
      .Field("isVertical", &TweenPositionOrthogonality::isVertical, reflect::kHidden);
  // Its extra Begin takes the same arguments as that of TweenPosition, but worldSpace has no
  // effect here.
  DescribeKind<TweenRectPosition>(types, "TweenRectPosition", "position")
      .StaticMethod("Begin", [](SceneObject& object, float duration, Vec3 position, bool /*worldSpace*/) {
        return TweenRectPosition::BeginAs<TweenRectPosition>(object, duration, position);
      });
  DescribeKind<TweenScale>(types, "TweenScale", "scale");

  // Scripts see the rotation itself, and only its ends as angles.
  const auto rotation = [](TweenRotation& self) { return self.GetTransform()->LocalRotation(); };
  // Writes to the transform itself and not through the tween's own setter, which takes angles.
  const auto setRotation = [](TweenRotation& self, Quat value) { self.GetTransform()->SetLocalRotation(value); };
  // DescribeKind would tie value to angles, so this class is described by hand. Its value and
  // rotation are the same Quat property under two names, and Begin turns its target into angles,
  // because from and to hold those.
  types.Class<TweenRotation, ValueTween<Vec3>>("TweenRotation")
      .Field("quaternionLerp", &TweenRotation::quaternionLerp)
      .Property("value", rotation, setRotation)
      .Property("rotation", rotation, setRotation)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Quat target) {
        return TweenRotation::BeginAs<TweenRotation>(object, duration, ToEuler(target));
      });

  using enum TweenShake::ShakeType;
  types.Enum<ePosition, eScale, eRotation>("ShakeType");
  // Derives from UITweener directly, so it gets no value from a ValueTween and has to name its
  // own.
  types.Class<TweenShake, UITweener>("TweenShake")
      .Field("limit", &TweenShake::limit)
      .Field("isLocal", &TweenShake::isLocal)
      .Field("shakeType", &TweenShake::shakeType)
      .Property("value", &TweenShake::value, &TweenShake::SetValue)
      .Property("target", &TweenShake::GetTransform)
      .StaticMethod("Begin", &TweenShake::Begin, Defaults(0.0f));
  types.Class<TweenTransform, UITweener>("TweenTransform")
      .Field("from", &TweenTransform::from)
      .Field("to", &TweenTransform::to)
      .Field("parentWhenFinished", &TweenTransform::parentWhenFinished)
      .StaticMethod("Begin", &TweenTransform::Begin)
      .StaticMethod("Begin", [](SceneObject& object, float duration, Handle<Transform> to) {
        // The form without a start hands on a null from.
        return TweenTransform::Begin(object, duration, nullptr, to);
      });
}

}  // namespace

void DescribeTweenKinds(reflect::Registry& types) {
  DescribeBase<float>(types, "NumberTween");
  DescribeBase<Vec3>(types, "VectorTween");
  // Added to the class described just above, from which the position and rotation tweens inherit
  // it.
  types.Extend<ValueTween<Vec3>>().Property("cachedTransform", &Component::GetTransform);
  DescribeBase<Color>(types, "ColorTween");
  DescribeBase<bool>(types, "FlagTween");
  // A layer between NumberTween and the two alpha kinds that name it as their base;
  // TweenCanvasGroupAlpha does without it.
  types.Class<AlphaTween, ValueTween<float>>("AlphaTween")
      .Field("mBaseIntensity", &AlphaTween::mBaseIntensity, reflect::kUnstored);
  DescribeKind<TweenAlpha, AlphaTween>(types, "TweenAlpha", "alpha");
  DescribeKind<TweenTintAlpha, AlphaTween>(types, "TweenTintAlpha", "alpha", reflect::kHidden);
  DescribeKind<TweenCanvasGroupAlpha>(types, "TweenCanvasGroupAlpha", "alpha", reflect::kHidden);
  DescribeKind<TweenImageFillAmout>(types, "TweenImageFillAmout", "fillAmount")
      .Field("image", &TweenImageFillAmout::image);
  DescribeKind<TweenFOV>(types, "TweenFOV", "fov").Property("cachedCamera", &Component::GetComponent<Camera>);
  DescribeKind<TweenOrthoSize>(types, "TweenOrthoSize", "orthoSize")
      .Property("cachedCamera", &Component::GetComponent<Camera>);
  DescribeKind<TweenColor>(types, "TweenColor", "color", reflect::kHidden);
  DescribeKind<TweenTintColor>(types, "TweenTintColor", "color", reflect::kHidden)
      .Field("colorProperty", &TweenTintColor::colorProperty, reflect::kHidden);
  // Described without DescribeKind, so it gets neither an alias nor a Begin here.
  types.Class<TweenActive, ValueTween<bool>>("TweenActive")
      .Field("Target", &TweenActive::Target, reflect::kHidden)
      .Property("cachedInstance", &TweenActive::cachedInstance, reflect::kHidden);
  // Follows the bases, since several of these classes build on VectorTween.
  DescribePoseKinds(types);
  DescribeHelpers(types);
}

}  // namespace quorvel
