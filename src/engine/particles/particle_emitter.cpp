#include "engine/particles/particle_emitter.h"

#include "engine/base/lifetime/global.h"
#include "engine/physics/physics_world.h"
#include "engine/reflect/registry.h"
#include "engine/scene/live_list.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {
namespace {

constexpr float kSimulationStep = 0.02f;
/// A longer simulation takes longer steps, so that no request can hang a frame.
constexpr float kMostSimulationSteps = 5000;
constexpr float kShortestCycle = 0.01f;
constexpr int kMostCyclesInAStep = 64;
/// Whatever the limit of an emitter says.
constexpr int kMostParticles = 1 << 20;

float LifeShare(const LiveParticle& particle) { return particle.age / particle.lifetime; }

float Factor(const Curve& curve, const LiveParticle& particle) {
  return curve.keys.empty() ? 1 : curve.Evaluate(LifeShare(particle));
}

/// The steps of `MoveParticle` for all particles, with what they share taken out of the loop: moves them, drops those
/// whose time is up, keeping the order of the others, and answers how many are kept. The extent takes their sizes at
/// birth. Without a speed curve the loop calls nothing, and what it works on stays in registers.
template <bool kSpeedChanges>
size_t MoveAndKeep(std::span<LiveParticle> particles, float seconds, Vec3 pull, const Curve& speedOverLife,
                   ParticleExtent& extentOut) {
  const Vec3 halfPull = pull * (seconds / 2), fullPull = pull * seconds;
  ParticleExtent extent;
  size_t kept = 0;
  for (const LiveParticle& old : particles) {
    LiveParticle particle = old;
    const float speed = kSpeedChanges ? speedOverLife.Evaluate(LifeShare(particle)) : 1;
    particle.position += (particle.velocity + halfPull) * (seconds * speed);
    particle.velocity += fullPull;
    particle.roll += particle.spin * seconds;
    particle.age += seconds;
    if (particle.age >= particle.lifetime) continue;
    extent.Include(particle.position, particle.size, particle.velocity);
    particles[kept++] = particle;
  }
  extentOut = extent;
  return kept;
}

}  // namespace

template <class Action>
void ParticleEmitter::ForFamily(bool withChildren, const Action& action) {
  if (!withChildren) return action(*this);
  GetSceneObject()->Search(SceneObject::Scope::Children, true, [&](Component& component) {
    if (auto* emitter = dynamic_cast<ParticleEmitter*>(&component)) action(*emitter);
    return false;
  });
}

void ParticleEmitter::Play(bool withChildren) {
  ForFamily(withChildren, [](ParticleEmitter& emitter) {
    if (!emitter.IsLive()) return;
    const bool resumes = emitter.IsPaused() && !emitter._particles.empty();
    if (!emitter._isEmitting && !resumes) emitter.BeginCycle();
    emitter._state = State::Playing;
  });
}

void ParticleEmitter::Pause(bool withChildren) {
  ForFamily(withChildren, [](ParticleEmitter& emitter) { emitter._state = State::Paused; });
}

void ParticleEmitter::Stop(bool withChildren, bool clear) {
  ForFamily(withChildren, [clear](ParticleEmitter& emitter) {
    emitter._state = State::Stopped;
    emitter._isEmitting = false;
    if (clear) emitter.ClearParticles();
  });
}

void ParticleEmitter::ClearParticles() {
  _particles.clear();
  _extent = {};
  ++_particleChanges;
}

void ParticleEmitter::Clear(bool withChildren) {
  ForFamily(withChildren, [](ParticleEmitter& emitter) { emitter.ClearParticles(); });
}

void ParticleEmitter::Simulate(float seconds, bool withChildren, bool restart) {
  ForFamily(withChildren, [=](ParticleEmitter& emitter) {
    if (restart) {
      emitter.ClearParticles();
      emitter.Reseed(true);
      emitter.BeginCycle();
    }
    const float total = seconds * emitter.simulationSpeed;
    const float step = std::max(kSimulationStep, total / kMostSimulationSteps);
    for (int i = 0; std::isfinite(total) && i * step < total; ++i) emitter.Advance(std::min(step, total - i * step));
    emitter._state = State::Paused;
  });
}

void ParticleEmitter::Emit(int count, const EmitOptions& options) {
  if (IsLive()) Spawn(count, options);
}

Mat4 ParticleEmitter::ParticlesToWorld() const {
  if (space == ParticleSpace::World) return Mat4(1);
  return (space == ParticleSpace::Custom && customSpace ? customSpace : GetTransform())->LocalToWorld();
}

float ParticleEmitter::SizeOf(const LiveParticle& particle) const {
  return particle.size * Factor(sizeOverLife, particle);
}

float ParticleEmitter::LargestSize() const {
  float size = 0;
  for (const LiveParticle& particle : _particles) size = std::max(size, std::abs(SizeOf(particle)));
  return size;
}

const ParticleExtent& ParticleEmitter::Extent() const {
  if (_sizedFrame != Time::Frame() && !sizeOverLife.keys.empty()) _extent.size = LargestSize();
  _sizedFrame = Time::Frame();
  return _extent;
}

Color ParticleEmitter::ColorOf(const LiveParticle& particle) const {
  return particle.color * colorOverLife.Evaluate(LifeShare(particle));
}

void ParticleEmitter::AdvanceAll() {
  Global<LiveList<ParticleEmitter>>().ForEach([](ParticleEmitter& emitter) {
    if (emitter.IsPaused() || (emitter.IsStopped() && emitter._particles.empty())) return;
    const float seconds = (emitter.usesUnscaledTime ? Time::UnscaledDelta() : Time::Delta()) * emitter.simulationSpeed;
    if (seconds > 0 && std::isfinite(seconds)) emitter.Advance(seconds);
    if (!emitter._isEmitting && emitter._particles.empty()) emitter._state = State::Stopped;
  });
}

void ParticleEmitter::OnEnable() {
  Global<LiveList<ParticleEmitter>>().Add(*this, _isListed);
  Reseed(false);
  if (playsAutomatically) Play(false);
}

void ParticleEmitter::OnDisable() { Stop(false, true); }

void ParticleEmitter::Reseed(bool repeatably) {
  if (!repeatably || _drawnSeed == 0) _drawnSeed = RandomSource::Shared().NextBits();
  _random.Seed(seed != 0 ? seed : _drawnSeed);
}

void ParticleEmitter::BeginCycle() {
  if (seed != 0) Reseed(true);
  _isEmitting = true;
  _isDelayDue = true;
  _time = _owed = 0;
}

Vec3 ParticleEmitter::Pull() const {
  if (gravityScale == 0) return kZero;
  const Vec3 pull = PhysicsWorld::Gravity() * gravityScale;
  return space == ParticleSpace::World ? pull : MultiplyVector(Inverse(ParticlesToWorld()), pull);
}

void ParticleEmitter::MoveParticle(LiveParticle& particle, float seconds, Vec3 pull) const {
  particle.position += (particle.velocity + pull * (seconds / 2)) * (seconds * Factor(speedOverLife, particle));
  particle.velocity += pull * seconds;
  particle.roll += particle.spin * seconds;
  particle.age += seconds;
}

// One pass moves the particles, drops those whose time is up and takes the extent of the others; the sizes over life
// come in a pass of their own, so that the first calls nothing.
void ParticleEmitter::Advance(float seconds) {
  ParticleExtent extent;
  const size_t kept = speedOverLife.keys.empty()
                          ? MoveAndKeep<false>(_particles, seconds, Pull(), speedOverLife, extent)
                          : MoveAndKeep<true>(_particles, seconds, Pull(), speedOverLife, extent);
  _particles.resize(kept);
  if (!sizeOverLife.keys.empty()) extent.size = LargestSize();
  _extent = extent;
  _sizedFrame = Time::Frame();
  ++_particleChanges;
  if (_isEmitting) RunEmission(seconds);
}

void ParticleEmitter::RunEmission(float seconds) {
  if (std::exchange(_isDelayDue, false)) _time = -std::max(startDelay, 0.0f);
  if (_time < 0) {
    const float waited = std::min(seconds, -_time);
    _time += waited;
    seconds -= waited;
  }
  const float cycle = std::max(duration, kShortestCycle);
  for (int i = 0; i < kMostCyclesInAStep && seconds > 0 && _isEmitting; ++i) {
    const float from = _time, to = std::min(from + seconds, cycle);
    if (emissionEnabled && to > from) EmitBetween(from, to, seconds);
    _time = to;
    if (to < cycle) return;
    seconds -= std::max(to - from, 0.0f);
    _isEmitting = loops;
    if (loops) _time = 0;
  }
}

// Each particle is born at its own moment and aged to the end of the step, so a stream is even at any frame rate.
void ParticleEmitter::EmitBetween(float from, float to, float secondsLeft) {
  for (const ParticleBurst& burst : bursts) {
    if (burst.time >= from && burst.time < to) Spawn(burst.count, {}, secondsLeft - (burst.time - from));
  }
  if (!(emissionRate > 0) || !std::isfinite(emissionRate)) return;
  const float untilFirst = (1 - _owed) / emissionRate;
  _owed += emissionRate * (to - from);
  const float due = std::floor(_owed);
  _owed -= due;
  Spawn(ToInt(due), {}, secondsLeft - untilFirst, 1 / emissionRate);
}

void ParticleEmitter::Spawn(int count, const EmitOptions& options, float oldest, float spacing) {
  count = std::min(count, Clamp(maxParticles, 0, kMostParticles) - ParticleCount());
  if (count <= 0) return;
  Mat4 fromEmitter(1);
  if (space != ParticleSpace::Local) fromEmitter = GetTransform()->LocalToWorld();
  // World space needs no inverse.
  if (space == ParticleSpace::Custom) fromEmitter = Inverse(ParticlesToWorld()) * fromEmitter;
  const Vec3 origin = options.position.value_or(MatrixPosition(fromEmitter));
  const bool scatters = !options.position || options.addsShape;
  const Vec3 pull = Pull();

  for (int i = 0; i < count; ++i) {
    const EmitShape::Birthplace place = shape.Draw(_random);
    LiveParticle particle{
        .position = scatters ? origin + MultiplyVector(fromEmitter, place.position) : origin,
        .velocity = options.velocity.value_or(MultiplyVector(fromEmitter, place.direction) * startSpeed.Draw(_random)),
        .color = options.color.value_or(startColor),
        .size = options.size.value_or(startSize.Draw(_random)),
        .roll = startRoll.Draw(_random),
        .spin = spin.Draw(_random),
        .lifetime = options.lifetime.value_or(startLifetime.Draw(_random))};
    const float age = std::max(oldest - spacing * i, 0.0f);
    if (!(age < particle.lifetime)) continue;
    MoveParticle(particle, age, pull);
    _particles.push_back(particle);
    _extent.Include(particle.position, SizeOf(particle), particle.velocity);
    ++_particleChanges;
  }
}

void DescribeParticleEmitter(reflect::Registry& types) {
  types.Class<ParticleEmitter, Component>("ParticleEmitter")
      .Field("duration", &ParticleEmitter::duration)
      .Field("loops", &ParticleEmitter::loops)
      .Field("startDelay", &ParticleEmitter::startDelay)
      .Field("playsAutomatically", &ParticleEmitter::playsAutomatically)
      .Field("simulationSpeed", &ParticleEmitter::simulationSpeed)
      .Field("usesUnscaledTime", &ParticleEmitter::usesUnscaledTime)
      .Field("space", &ParticleEmitter::space)
      .Field("customSpace", &ParticleEmitter::customSpace)
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Field("seed", &ParticleEmitter::seed)
      .Field("emissionEnabled", &ParticleEmitter::emissionEnabled)
      .Field("emissionRate", &ParticleEmitter::emissionRate)
      .Field("bursts", &ParticleEmitter::bursts)
      .Field("shape", &ParticleEmitter::shape)
      .Field("startLifetime", &ParticleEmitter::startLifetime)
      .Field("startSpeed", &ParticleEmitter::startSpeed)
      .Field("startSize", &ParticleEmitter::startSize)
      .Field("startRoll", &ParticleEmitter::startRoll)
      .Field("spin", &ParticleEmitter::spin)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("gravityScale", &ParticleEmitter::gravityScale)
      .Field("sizeOverLife", &ParticleEmitter::sizeOverLife)
      .Field("speedOverLife", &ParticleEmitter::speedOverLife)
      .Field("colorOverLife", &ParticleEmitter::colorOverLife)
      .Property("IsPlaying", &ParticleEmitter::IsPlaying)
      .Property("IsPaused", &ParticleEmitter::IsPaused)
      .Property("IsStopped", &ParticleEmitter::IsStopped)
      .Property("CycleTime", &ParticleEmitter::CycleTime)
      .Property("ParticleCount", &ParticleEmitter::ParticleCount)
      .Method("Play", &ParticleEmitter::Play, Defaults(true))
      .Method("Pause", &ParticleEmitter::Pause, Defaults(true))
      .Method("Stop", &ParticleEmitter::Stop, Defaults(true, false))
      .Method("Clear", &ParticleEmitter::Clear, Defaults(true))
      .Method("Simulate", &ParticleEmitter::Simulate, Defaults(true, true))
      .Method("Emit", &ParticleEmitter::Emit, Defaults(nullptr));
}

}  // namespace quorvel
