/*
 * Drives the moving parts of sky and weather. Day-time components get the day's progress through
 * DayTimeTick and turn it into colours, particle limits and the sun's place; weather components
 * get the fade through ApplyProcess, while rain and splashes also emit drops on every frame.
 * DayTimeRootHelper keeps the instances under its own transform. Ground height and sun rotation
 * come from hooks of GameAdapter, which may be unset, so the code tests them before use.
 */
#include "stage/daytime/day_time_components.h"

#include <algorithm>
#include <cmath>

#include "core/game_hooks.h"
#include "engine/base/math/random.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/gizmos.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

// Erases one entry only, so a transform that was added twice stays listed once. False means that
// it was null or not found.
bool RemoveFirst(std::vector<Handle<Transform>>& list, const Handle<Transform>& transform) {
  if (!transform) return false;
  const auto found =
      std::ranges::find_if(list, [&](const Handle<Transform>& held) { return held && held == transform; });
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

/// A point in the square around `center`, on the ground, or none without the ground's height.
std::optional<Vec3> DropPoint(Vec3 center, float size, float heightOffset, bool needsGround) {
  const auto& ground = GameAdapter::Instance().funGetSceneHeight;
  if (needsGround && !ground) return std::nullopt;
  RandomSource& random = RandomSource::Shared();
  // `size` is half the square's edge: with 10, a corner lies about 14.1 from the centre, outside
  // the circle that DrawDropCircle shows.
  const float x = center.x + random.Range(-size, size), z = center.z + random.Range(-size, size);
  // The centre's own height plays no part; without the hook the ground counts as 0.
  return Vec3(x, (ground ? ground(x, z) : 0) + heightOffset, z);
}

/// Where drops start: a green circle of `size` around `center` in 36 steps, with a spoke to each step.
void DrawDropCircle(Vec3 center, float size) {
  constexpr int kSteps = 36;
  Gizmos::SetCurrentColor(kGreen);
  const auto step = [&](int i) {
    const float angle = glm::radians(360.0f * static_cast<float>(i) / kSteps);
    return center + Vec3(std::cos(angle), 0, std::sin(angle)) * size;
  };
  // Each step is 10 degrees, and the last line runs from 350 to 360 degrees, which closes the
  // circle.
  for (int i = 0; i < kSteps; ++i) {
    Gizmos::Line(step(i), step(i + 1));
    Gizmos::Line(center, step(i));
  }
}

}  // namespace

void DayTimeMaterial::SetDefault() {
  if (!_renderer) _renderer = GetSceneObject()->GetComponent<Renderer>();
}

void DayTimeMaterial::OnCreate() {
  if (Engine::IsEditor()) SetDefault();
  // Fetched once, so a material given to the renderer later is not the one that gets tinted.
  if (_renderer) _material = _renderer->SharedMaterial();
}

void DayTimeMaterial::DayTimeTick(float progress) {
  if (_material && !_colorParam.empty()) _material->SetColor(_colorParam, colorGradient.Evaluate(progress));
}

void DayTimeParticle::SetDefault() {
  if (!particle) particle = GetSceneObject()->GetComponent<ParticleEmitter>();
}

void DayTimeParticle::OnCreate() {
  if (Engine::IsEditor()) SetDefault();
}

void DayTimeParticle::DayTimeTick(float progress) {
  // The day-time hook is only tested here, not called; without it the emitter is left as it is.
  if (!GameAdapter::Instance().funGetCurDayTime || !particle || curve.keys.empty()) return;
  // A limit of 1 stands for off: with a maximum of 100, a curve value of 0.256 gives 25 and plays,
  // while 0.005 gives 0, is raised to 1 and stops the emitter.
  const int n = std::max(FloorToInt(curve.Evaluate(progress) * static_cast<float>(_maxParticleCount)), 1);
  particle->maxParticles = n;
  if (n <= 1) {
    if (particle->IsPlaying()) particle->Stop(true, true);
  } else if (!particle->IsPlaying()) {
    particle->Play();
  }
}

void DayTimeSun::OnCreate() {
  _selfTrans = GetTransform();
  _selfGameObj = GetSceneObject();
}

void DayTimeSun::SetDefault() {
  if (const Handle<MeshRenderer> renderer = GetSceneObject()->GetComponent<MeshRenderer>()) {
    // Unlike the other defaults, this replaces a material that is already set, but keeps it when
    // the renderer has none.
    if (renderer->SharedMaterial()) sunMat = renderer->SharedMaterial();
  }
}

void DayTimeSun::DayTimeTick(float progress) {
  // The fallback serves a tick that comes before OnCreate has filled the handle.
  const Handle<Transform> self = _selfTrans ? _selfTrans : GetTransform();
  if (const auto& sunRotation = GameAdapter::Instance().funGetSunRot) {
    self->SetLocalPosition(sunRotation(dayTimeOffset) * kForward * sunDis);
  }
  if (!scaleCurve.keys.empty()) self->SetLocalScale(Vec3(scaleCurve.Evaluate(progress)));
  if (sunMat) sunMat->SetColor(_colorName, colorGradient.Evaluate(progress));
  // SetSunEnable only stores the wish; the object is switched here, and only on a change. A hidden
  // sun therefore needs another tick to come back.
  if (isSunEnable != _selfenable) {
    _selfenable = isSunEnable;
    (_selfGameObj ? _selfGameObj : GetSceneObject())->SetActive(_selfenable);
  }
}

void DayTimeRootHelper::AddDayTimeTrans(const Handle<Transform>& transform) {
  if (!transform) return;
  _dayTimeList.push_back(transform);
  // The parent comes first, since the local position is relative to it. The rotation is set in
  // world space, so the sky does not take on the node's turn.
  transform->SetParent(GetTransform(), false);
  transform->SetLocalPosition(kZero);
  transform->SetRotation(kNoRotation);
}

// The transform stays a child of this node; it just loses the upright hold of OnLateFrame and the
// detaching in OnDestroy.
bool DayTimeRootHelper::RemoveDayTimeTrans(const Handle<Transform>& transform) {
  return RemoveFirst(_dayTimeList, transform);
}

void DayTimeRootHelper::AddWetaherTrans(const Handle<Transform>& transform) {
  if (!transform) return;
  _weatherList.push_back(transform);
  transform->SetParent(GetTransform(), false);
  transform->SetLocalPosition(kZero);
  // Local, unlike the sky's: weather turns with the node.
  transform->SetLocalRotation(kNoRotation);
}

bool DayTimeRootHelper::RemoveWeatherTrans(const Handle<Transform>& transform) {
  return RemoveFirst(_weatherList, transform);
}

void DayTimeRootHelper::OnLateFrame() {
  for (const Handle<Transform>& held : _dayTimeList) {
    // A turn of the node carries its children along, so the world rotation has to be set again
    // each time.
    if (held) held->SetRotation(kNoRotation);
  }
}

void DayTimeRootHelper::OnDestroy() {
  for (auto* list : {&_dayTimeList, &_weatherList}) {
    for (const Handle<Transform>& held : *list) {
      if (held) held->SetParent(nullptr);
    }
    list->clear();
  }
}

void WeatherMaterial::OnCreate() {
  if (Engine::IsEditor()) SetDefault();
}

void WeatherMaterial::SetDefault() {
  if (!_renderer) _renderer = GetSceneObject()->GetComponent<Renderer>();
  if (propertyName.empty()) propertyName = "_Progress";
}

// Inside the class the plain name means this function, so the type is written with its namespace.
quorvel::PropertyBlock& WeatherMaterial::PropertyBlock() {
  static const Ref<quorvel::PropertyBlock> _propertyBlock = MakeRef<quorvel::PropertyBlock>();
  return *_propertyBlock;
}

void WeatherMaterial::ApplyProcess(float progress) {
  if (!_renderer || propertyName.empty()) return;
  quorvel::PropertyBlock& block = PropertyBlock();
  // The block is shared, so values left by the last renderer must go first. Reading this
  // renderer's own values next keeps its other properties when the block is set again.
  block.ClearValues();
  _renderer->GetPropertyBlock(block);
  // A single key would give a constant, so fewer than two keys pass the fade through unchanged.
  const float value = curve.keys.size() > 1 ? curve.Evaluate(progress) : progress;
  block.SetFloat(propertyName, value);
  _renderer->SetPropertyBlock(&block);
}

void WeatherParticle::SetDefault() {
  if (!particle) particle = GetSceneObject()->GetComponent<ParticleEmitter>();
}

void WeatherParticle::OnAwake() {
  if (Engine::IsEditor()) SetDefault();
  // Must be read before the first ApplyProcess, which overwrites the emitter's limit. Scaling this
  // kept value stops the fades from compounding: 200 at 0.25 gives 50, and at 1 gives 200 again.
  if (particle) _maxParticleCount = particle->maxParticles;
}

void WeatherParticle::ApplyProcess(float progress) {
  if (particle) particle->maxParticles = ToInt(static_cast<float>(_maxParticleCount) * progress);
}

void WeatherRain::OnAwake() {
  WeatherParticle::OnAwake();
  // Outside the editor the stored list is used as it is.
  if (Engine::IsEditor()) CollectParticleSystems();
}

void WeatherRain::OnReset() {
  WeatherParticle::OnReset();
  CollectParticleSystems();
}

void WeatherRain::CollectParticleSystems() {
  _particles = GetSceneObject()->GetComponentsInChildren<ParticleEmitter>(true);
}

void WeatherRain::OnFrame() {
  if (_particles.empty()) return;
  // With `false` a point always comes back, so it is used below without a test.
  const std::optional<Vec3> point = DropPoint(GetTransform()->Position(), _size, heightOffset, false);
  // Fractions carry over between frames: a speed of 30 at 0.016 s adds 0.48, so the third frame
  // reaches 1.44, emits 1 and keeps 0.44. Every system emits that count, all at the one point.
  _emit += _speed * Time::Delta();
  const int count = FloorToInt(_emit);
  EmitOptions options;
  options.position = *point;
  for (const Handle<ParticleEmitter>& system : _particles) {
    if (system && count > 0) system->Emit(count, options);
  }
  _emit -= static_cast<float>(count);
}

void WeatherRain::OnDrawGizmosSelected() { DrawDropCircle(GetTransform()->Position(), _size); }

void RainSplash::OnAwake() {
  WeatherParticle::OnAwake();
  if (!particle) return;
  // Splashes are to come from the Emit calls in OnFrame, not from the emitter's own play. World
  // space leaves them where they landed when the object moves on.
  if (particle->IsPlaying()) particle->Stop();
  particle->space = ParticleSpace::World;
  particle->startSpeed = Varied{0};
}

void RainSplash::OnFrame() {
  if (!particle) return;
  const std::optional<Vec3> point = DropPoint(GetTransform()->Position(), _size, heightOffset, true);
  // Leaving before the sum grows means that time without a ground hook does not build up into a
  // burst.
  if (!point) return;
  _emit += particle->simulationSpeed * Time::Delta();
  const int count = FloorToInt(_emit);
  EmitOptions options;
  options.position = *point;
  if (count > 0) particle->Emit(count, options);
  _emit -= static_cast<float>(count);
}

void RainSplash::OnDrawGizmosSelected() { DrawDropCircle(GetTransform()->Position(), _size); }

void DescribeDayTimeComponents(reflect::Registry& types) {
  types.Class<DayTimeObjHelper, Component>("DayTimeObjHelper").Field("isSunEnable", &DayTimeObjHelper::isSunEnable);
  types.Class<DayTimeMaterial, DayTimeObjHelper>("DayTimeMaterial")
      .Field("_renderer", &DayTimeMaterial::_renderer, reflect::kHidden)
      .Field("colorGradient", &DayTimeMaterial::colorGradient)
      .Field("_colorParam", &DayTimeMaterial::_colorParam, reflect::kHidden)
      .Property("Material", &DayTimeMaterial::GetMaterial);
  types.Class<DayTimeParticle, DayTimeObjHelper>("DayTimeParticle")
      .Field("particle", &DayTimeParticle::particle)
      .Field("_maxParticleCount", &DayTimeParticle::_maxParticleCount, reflect::kHidden)
      .Field("curve", &DayTimeParticle::curve);
  types.Class<DayTimeSun, DayTimeObjHelper>("DayTimeSun")
      .Field("_colorName", &DayTimeSun::_colorName, reflect::kHidden)
      .Field("dayTimeOffset", &DayTimeSun::dayTimeOffset)
      .Field("sunDis", &DayTimeSun::sunDis)
      .Field("scaleCurve", &DayTimeSun::scaleCurve)
      .Field("colorGradient", &DayTimeSun::colorGradient)
      .Field("sunMat", &DayTimeSun::sunMat);
  types.Class<DayTimeRootHelper, Component>("DayTimeRootHelper")
      .Method("AddDayTimeTrans", &DayTimeRootHelper::AddDayTimeTrans)
      .Method("RemoveDayTimeTrans", &DayTimeRootHelper::RemoveDayTimeTrans)
      .Method("AddWetaherTrans", &DayTimeRootHelper::AddWetaherTrans)
      .Method("RemoveWeatherTrans", &DayTimeRootHelper::RemoveWeatherTrans)
      .Property("SelfTrans", &DayTimeRootHelper::SelfTrans);
  types.Class<WeatherControl, Component>("WeatherControl");
  types.Class<WeatherMaterial, WeatherControl>("WeatherMaterial")
      .Field("propertyName", &WeatherMaterial::propertyName)
      .Field("_renderer", &WeatherMaterial::_renderer, reflect::kHidden)
      .Field("curve", &WeatherMaterial::curve);
  // The kept limit is not registered, as OnAwake takes it from the emitter.
  types.Class<WeatherParticle, WeatherControl>("WeatherParticle").Field("particle", &WeatherParticle::particle);
  types.Class<WeatherRain, WeatherParticle>("WeatherRain")
      .Method("CollectParticleSystems", &WeatherRain::CollectParticleSystems)
      .Field("_particles", &WeatherRain::_particles, reflect::kHidden)
      .Field("_size", &WeatherRain::_size, reflect::kHidden)
      .Field("_speed", &WeatherRain::_speed, reflect::kHidden)
      .Field("heightOffset", &WeatherRain::heightOffset);
  types.Class<RainSplash, WeatherParticle>("RainSplash")
      .Field("_size", &RainSplash::_size, reflect::kHidden)
      .Field("heightOffset", &RainSplash::heightOffset);
}

}  // namespace quorvel
