#pragma once

#include <string>
#include <vector>

#include "engine/base/math/curve.h"
#include "engine/base/math/gradient.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Material;
class ParticleEmitter;
class PropertyBlock;
class Renderer;
class Transform;

/// What a sky instance carries for the clock: ticked with the day's progress, told whether the sun may show.
class DayTimeObjHelper : public Component {
 public:
  virtual void DayTimeTick(float /*progress*/) {}
  virtual void SetSunEnable(bool /*enable*/) {}
  bool isSunEnable = true;
};

/// Tints a material from a gradient over the day.
class DayTimeMaterial final : public DayTimeObjHelper {
 public:
  void DayTimeTick(float progress) override;
  const Ref<Material>& GetMaterial() const { return _material; }
  /// Takes the object's own renderer when none is set.
  void SetDefault();
  void OnReset() override { SetDefault(); }

  Handle<Renderer> _renderer;
  Gradient colorGradient;
  std::string _colorParam = "_Tint";

 private:
  void OnCreate() override;
  Ref<Material> _material;
};

/// A particle limit from a curve over the day.
class DayTimeParticle final : public DayTimeObjHelper {
 public:
  void DayTimeTick(float progress) override;
  /// Takes the object's own particle system when none is set.
  void SetDefault();
  void OnReset() override { SetDefault(); }

  Handle<ParticleEmitter> particle;
  int _maxParticleCount = 100;
  Curve curve;

 private:
  void OnCreate() override;
};

/// The sun's disc: on the light's path, sized and coloured over the day.
class DayTimeSun final : public DayTimeObjHelper {
 public:
  void DayTimeTick(float progress) override;
  void SetSunEnable(bool enable) override { isSunEnable = enable; }
  /// Takes the material of the object's own mesh renderer as the disc's.
  void SetDefault();
  void OnReset() override { SetDefault(); }

  std::string _colorName = "_Color";
  float dayTimeOffset = 0;
  float sunDis = 0.9f;
  Curve scaleCurve;
  Gradient colorGradient;
  Ref<Material> sunMat;

 private:
  void OnCreate() override;

  Handle<Transform> _selfTrans;
  Handle<SceneObject> _selfGameObj;
  bool _selfenable = true;
};

/// Holds the sky, background and weather instances under the camera-follow node; the sky stays upright.
class DayTimeRootHelper final : public Component {
 public:
  void AddDayTimeTrans(const Handle<Transform>& transform);
  bool RemoveDayTimeTrans(const Handle<Transform>& transform);
  void AddWetaherTrans(const Handle<Transform>& transform);
  bool RemoveWeatherTrans(const Handle<Transform>& transform);
  Handle<Transform> SelfTrans() const { return GetTransform(); }
  const std::vector<Handle<Transform>>& DayTimeList() const { return _dayTimeList; }

 private:
  void OnLateFrame() override;
  void OnDestroy() override;

  std::vector<Handle<Transform>> _dayTimeList;
  std::vector<Handle<Transform>> _weatherList;
};

/// A weather instance's part that follows the weather's fade.
class WeatherControl : public Component {
 public:
  virtual void OnAwake() {}
  virtual void ApplyProcess(float /*progress*/) {}

 protected:
  void OnCreate() override { OnAwake(); }
};

/// Sets a float of a renderer to the fade, through a curve when it has one.
class WeatherMaterial final : public WeatherControl {
 public:
  void ApplyProcess(float progress) override;
  /// Takes the object's own renderer when none is set, and the default property name when it is empty.
  void SetDefault();
  /// The block shared by every weather material, made on first use.
  static quorvel::PropertyBlock& PropertyBlock();

  std::string propertyName = "_Progress";
  Handle<Renderer> _renderer;
  Curve curve;

 private:
  void OnCreate() override;
};

/// A particle limit that follows the fade.
class WeatherParticle : public WeatherControl {
 public:
  void OnAwake() override;
  void ApplyProcess(float progress) override;
  /// Takes the object's own particle system when none is set.
  void SetDefault();
  void OnReset() override { SetDefault(); }

  Handle<ParticleEmitter> particle;
  int _maxParticleCount = 0;
};

/// Rain drops that start in a square around the object, above the ground.
class WeatherRain final : public WeatherParticle {
 public:
  void OnAwake() override;
  /// Every particle system of the object and below it.
  void CollectParticleSystems();
  void OnReset() override;

  std::vector<Handle<ParticleEmitter>> _particles;
  float _size = 10;
  float _speed = 1;
  float heightOffset = 0.1f;

 private:
  void OnFrame() override;
  /// The square's circle, selected in the editor.
  void OnDrawGizmosSelected() override;
  float _emit = 0;
};

/// Splashes on the ground around the object.
class RainSplash final : public WeatherParticle {
 public:
  void OnAwake() override;

  float _size = 10;
  float heightOffset = 0.1f;

 private:
  void OnFrame() override;
  void OnDrawGizmosSelected() override;
  float _emit = 0;
};

void DescribeDayTimeComponents(reflect::Registry& types);

}  // namespace quorvel
