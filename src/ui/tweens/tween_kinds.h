#pragma once

#include <optional>
#include <string>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "ui/tweens/tweener.h"

namespace quorvel {

class Graphic;
class Light;
class Material;
class RectTransform;
class SceneObject;
class SpriteImage;
class Transform;
class WidgetGroup;

/// A tween of one value of its object, between `from` and `to`.
template <class T>
class ValueTween : public UITweener {
 public:
  using ValueType = T;

  /// Starts a `Kind` on the object, from the value that it has now.
  template <class Kind>
  static Handle<Kind> BeginAs(SceneObject& object, float duration, T target, float delay = 0) {
    const Handle<Kind> tween = Begin<Kind>(object, duration, delay);
    if (tween) tween->RunTo(target);
    return tween;
  }
  void RunTo(T target) {
    from = value();
    to = target;
    FinishIfInstant();
  }

  virtual T value() = 0;
  virtual void SetValue(T newValue) = 0;
  void SetStartToCurrentValue() override { from = value(); }
  void SetEndToCurrentValue() override { to = value(); }
  void SetCurrentValueToStart() { SetValue(from); }
  void SetCurrentValueToEnd() { SetValue(to); }

  T from, to;

 protected:
  /// Whether a curve that leaves 0..1 takes the value beyond its ends.
  enum class Overshoot { No, Yes };
  explicit ValueTween(T initial, Overshoot overshoot = Overshoot::No)
      : from(initial), to(initial), _overshoot(overshoot) {}

  void OnUpdate(float factor, bool isFinished) override {
    if constexpr (std::is_same_v<T, bool>) {
      SetValue(isFinished == (amountPerDelta() > 0) ? to : from);
    } else {
      SetValue(_overshoot == Overshoot::Yes ? from * (1 - factor) + to * factor : Lerp(from, to, factor));
    }
  }

 private:
  Overshoot _overshoot;
};

/// The base of the tweens of a graphic, a light or a renderer's material; they are looked up once.
class AlphaTween : public ValueTween<float> {
 public:
  float mBaseIntensity = 1;

 protected:
  AlphaTween() : ValueTween(1) {}
  void Cache();

  Handle<Graphic> _graphic;
  Handle<Light> _light;
  Ref<Material> _material;
  Handle<WidgetGroup> _group;

 private:
  bool _cached = false;
};

/// For a light, the share of the intensity that it first had.
class TweenAlpha : public AlphaTween {
 public:
  float value() override;
  void SetValue(float alpha) override;
};

/// The alpha of the material's "_TintColor".
class TweenTintAlpha : public AlphaTween {
 public:
  float value() override;
  void SetValue(float alpha) override;

 private:
  Ref<Material> MaterialInUse();
};

class TweenCanvasGroupAlpha : public ValueTween<float> {
 public:
  TweenCanvasGroupAlpha() : ValueTween(1) {}
  float value() override;
  void SetValue(float alpha) override;
};

class TweenImageFillAmout : public ValueTween<float> {
 public:
  TweenImageFillAmout() : ValueTween(1) {}
  float value() override;
  void SetValue(float amount) override;

  /// The object's own, unless another is set; taken when the value is first used rather than at the start, so that
  /// `Begin`, which reads the value before the tween has started, starts from the image's fill.
  Handle<SpriteImage> image;

 private:
  Handle<SpriteImage> Target();
};

class TweenFOV : public ValueTween<float> {
 public:
  TweenFOV() : ValueTween(45, Overshoot::Yes) {}
  float value() override;
  void SetValue(float degrees) override;
};

class TweenOrthoSize : public ValueTween<float> {
 public:
  TweenOrthoSize() : ValueTween(1, Overshoot::Yes) {}
  float value() override;
  void SetValue(float size) override;
};

/// Of a graphic, a renderer's material or a light; a black light is switched off.
class TweenColor : public ValueTween<Color> {
 public:
  TweenColor() : ValueTween(kWhite) {}
  Color value() override;
  void SetValue(Color color) override;

 private:
  void Cache();

  Handle<Graphic> _graphic;
  Ref<Material> _material;
  Handle<Light> _light;
  bool _cached = false;
};

/// A colour of the renderer's shared material.
class TweenTintColor : public ValueTween<Color> {
 public:
  TweenTintColor() : ValueTween(kWhite) {}
  Color value() override;
  void SetValue(Color color) override;

  std::string colorProperty = "_TintColor";

 private:
  Ref<Material> SharedMaterial() const;
};

class TweenPosition : public ValueTween<Vec3> {
 public:
  TweenPosition() : ValueTween(kZero, Overshoot::Yes) {}
  Vec3 value() override;
  void SetValue(Vec3 position) override;
  Handle<RectTransform> cachedRectTransform() const;

  /// Drives the anchored position of a rectangle.
  bool uiMode = false;
  bool worldSpace = false;
};

/// Leaves x, or y, as it is.
class TweenPositionOrthogonality : public TweenPosition {
 public:
  void SetValue(Vec3 position) override;

  bool isVertical = false;
};

/// The anchored position; nothing without a rectangle.
class TweenRectPosition : public ValueTween<Vec3> {
 public:
  TweenRectPosition() : ValueTween(kZero, Overshoot::Yes) {}
  Vec3 value() override;
  void SetValue(Vec3 position) override;
};

/// The local Euler angles.
class TweenRotation : public ValueTween<Vec3> {
 public:
  TweenRotation() : ValueTween(kZero) {}
  Vec3 value() override;
  void SetValue(Vec3 angles) override;

  /// Takes the shortest way instead of turning each angle.
  bool quaternionLerp = false;

 private:
  void OnUpdate(float factor, bool isFinished) override;
};

class TweenScale : public ValueTween<Vec3> {
 public:
  TweenScale() : ValueTween(kOne, Overshoot::Yes) {}
  Vec3 value() override;
  void SetValue(Vec3 scale) override;
};

/// Holds the start of its direction while it runs, and the end once it has finished.
class TweenActive : public ValueTween<bool> {
 public:
  TweenActive() : ValueTween(false) {}
  Handle<SceneObject> cachedInstance() { return Target ? Target : Target = GetSceneObject(); }
  bool value() override { return cachedInstance()->ActiveSelf(); }
  // No nudge of the position after the switch: canvases see activation themselves, and rounding would drift it.
  void SetValue(bool active) override { cachedInstance()->SetActive(active); }

  Handle<SceneObject> Target;
};

/// A random offset that dies away.
class TweenShake : public UITweener {
 public:
  enum class ShakeType { ePosition, eScale, eRotation };

  static Handle<TweenShake> Begin(SceneObject& object, Vec3 limit, float duration, float delay = 0);
  /// From the pose that the object had when it was first shaken.
  Vec3 value() const { return _offset; }
  void SetValue(Vec3 offset);
  /// Its own transform; the first time it is asked for, the pose to shake about is taken.
  Handle<Transform> target();

  Vec3 limit;
  bool isLocal = true;
  ShakeType shakeType = ShakeType::ePosition;

 private:
  /// Where the object was when its target was first asked for; a rect transform keeps its anchored position too.
  struct Pose {
    bool is3D;
    Vec3 localPosition, ancheredPosition3D, position, scale, localAngles, angles;
  };
  void OnUpdate(float factor, bool isFinished) override;

  std::optional<Pose> _rest;
  Vec3 _offset;
};

/// Moves, turns and scales its object from one transform, or from where it is, to another.
class TweenTransform : public UITweener {
 public:
  static Handle<TweenTransform> Begin(SceneObject& object, float duration, Handle<Transform> start,
                                      Handle<Transform> end);

  Handle<Transform> from, to;
  bool parentWhenFinished = false;

 private:
  struct Pose {
    explicit Pose(const Transform& transform);
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  void OnUpdate(float factor, bool isFinished) override;

  std::optional<Pose> _start;
};

void DescribeTweenKinds(reflect::Registry& types);

}  // namespace quorvel
