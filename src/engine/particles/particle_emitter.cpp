#include "engine/particles/particle_emitter.h"

#include <cstddef>
#include <cstring>

#include "engine/base/lifetime/global.h"
#include "engine/particles/particle_clock.h"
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

/// Four numbers of single precision, which x86-64 and arm64 alike work on in one instruction.
using Lanes = float __attribute__((vector_size(16)));

/// A particle's position and velocity are read and written as two sets of four lanes: the position with the first of
/// the velocity, and the velocity with the first of the colour.
constexpr size_t kPositionAt = offsetof(LiveParticle, position), kVelocityAt = offsetof(LiveParticle, velocity);
static_assert(std::is_standard_layout_v<LiveParticle> && sizeof(Vec3) == 3 * sizeof(float));
static_assert(kVelocityAt == kPositionAt + sizeof(Vec3) && kVelocityAt + sizeof(Lanes) <= sizeof(LiveParticle));

Lanes LoadLanes(const LiveParticle& particle, size_t at) {
  Lanes lanes;
  std::memcpy(&lanes, reinterpret_cast<const std::byte*>(&particle) + at, sizeof lanes);
  return lanes;
}

void StoreLanes(LiveParticle& particle, size_t at, Lanes lanes) {
  std::memcpy(reinterpret_cast<std::byte*>(&particle) + at, &lanes, sizeof lanes);
}

/// Adding -0 leaves every number as it was, -0 included, so the fourth lane keeps the colour.
Lanes ToLanes(Vec3 v) { return Lanes{v.x, v.y, v.z, -0.0f}; }

/// The steps of `MoveParticle` for all particles, with what they share taken out of the loop: moves them, drops those
/// whose time is up, keeping the order of the others, and answers how many are kept. The position and velocity are
/// worked on in lanes, each lane as `MoveParticle` works out its axis, so the particles are the same bit for bit.
/// Without a speed curve the loop calls nothing, and what it works on stays in registers.
template <bool kSpeedChanges>
size_t MoveAndKeep(std::span<LiveParticle> particles, float seconds, Vec3 pull, const Curve& speedOverLife,
                   ParticleExtent& extentOut) {
  const Lanes halfPull = ToLanes(pull * (seconds / 2)), fullPull = ToLanes(pull * seconds);
  // As glm::min and glm::max compare.
  Lanes low = ToLanes(Vec3(kInfinity)), high = ToLanes(Vec3(-kInfinity));
  ParticleExtent extent;
  size_t kept = 0;
  for (const LiveParticle& old : particles) {
    const float age = old.age + seconds;
    if (age >= old.lifetime) continue;
    const float speed = kSpeedChanges ? speedOverLife.Evaluate(LifeShare(old)) : 1;
    const Lanes place = LoadLanes(old, kPositionAt), way = LoadLanes(old, kVelocityAt);
    // The fourth lane of the position is the velocity's first, written over by the velocity after it.
    const Lanes moved = place + (way + halfPull) * (seconds * speed), sped = way + fullPull;
    const float roll = old.roll + old.spin * seconds;
    LiveParticle& particle = particles[kept++];
    if (&particle != &old) particle = old;
    StoreLanes(particle, kPositionAt, moved);
    StoreLanes(particle, kVelocityAt, sped);
    particle.roll = roll;
    particle.age = age;
    low = moved < low ? moved : low;
    high = high < moved ? moved : high;
    extent.startSize = std::max(extent.startSize, std::abs(old.size));
    extent.sqrSpeed = std::max(extent.sqrSpeed, SqrLength(Vec3(sped[0], sped[1], sped[2])));
    extent.leastAge = std::min(extent.leastAge, age);
    extent.mostAge = std::max(extent.mostAge, age);
    extent.leastLifetime = std::min(extent.leastLifetime, old.lifetime);
    extent.mostLifetime = std::max(extent.mostLifetime, old.lifetime);
  }
  extent.low = {low[0], low[1], low[2]};
  extent.high = {high[0], high[1], high[2]};
  extentOut = extent;
  return kept;
}

/// The value of a segment, as `EvaluateSegment` has it, written as v + t * (a + t * (b + t * c)) over the share t of
/// the segment.
struct Cubic {
  float v, a, b, c;

  explicit Cubic(const CurveKey& from, const CurveKey& to) {
    const float span = to.time - from.time, rise = to.value - from.value;
    const float leaving = from.outTangent * span, arriving = to.inTangent * span;
    v = from.value;
    a = leaving;
    b = 3 * rise - 2 * leaving - arriving;
    c = leaving + arriving - 2 * rise;
  }
  double At(double t) const { return v + t * (a + t * (b + t * c)); }
};

/// No less than the magnitude of the segment between `from` and `to` at any time from `low` to `high` inside it, as
/// `EvaluateSegment` works it out in single precision.
float LargestMagnitude(const CurveKey& from, const CurveKey& to, float low, float high) {
  const float span = to.time - from.time;
  if (!(span > 0) || std::isinf(from.outTangent) || std::isinf(to.inTangent)) return std::abs(from.value);
  const Cubic cubic(from, to);
  // The shares of the segment are rounded as the evaluation rounds them, so no particle's lies outside.
  const double first = (low - from.time) / span, last = (high - from.time) / span;
  double largest = std::max(std::abs(cubic.At(first)), std::abs(cubic.At(last)));
  // Where the slope 3c t^2 + 2b t + a is zero.
  const double a = cubic.a, b = cubic.b, c = cubic.c;
  const auto tryTurn = [&](double t) {
    if (t > first && t < last) largest = std::max(largest, std::abs(cubic.At(t)));
  };
  if (c == 0) {
    if (b != 0) tryTurn(-a / (2 * b));
  } else if (const double discriminant = b * b - 3 * a * c; discriminant >= 0) {
    tryTurn((-b + std::sqrt(discriminant)) / (3 * c));
    tryTurn((-b - std::sqrt(discriminant)) / (3 * c));
  }
  // Room for the rounding of single precision, a few units of the last place of the largest term.
  const double rounding = 1e-6 * (std::abs(cubic.v) + std::abs(a) + std::abs(b) + std::abs(c));
  return static_cast<float>((largest + rounding) * (1 + 1e-6));
}

/// No less than the magnitude of `curve` at any time from `low` to `high`, as `Curve::Evaluate` has it.
float LargestMagnitude(const Curve& curve, float low, float high) {
  const std::vector<CurveKey>& keys = curve.keys;
  const float start = keys.front().time, end = keys.back().time;
  // A wrapped time falls anywhere between the first key and the last.
  if (!(low >= start || curve.preWrap == CurveWrap::Clamp) || !(high <= end || curve.postWrap == CurveWrap::Clamp)) {
    low = start;
    high = end;
  }
  float largest = 0;
  if (!(low > start)) largest = std::abs(keys.front().value);
  if (!(high < end)) largest = std::max(largest, std::abs(keys.back().value));
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const float from = std::max(low, keys[i].time), to = std::min(high, keys[i + 1].time);
    if (from <= to) largest = std::max(largest, LargestMagnitude(keys[i], keys[i + 1], from, to));
  }
  return largest;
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
  _sizedFrame = kUnsized;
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

// The share of life of every particle lies between the least age over the most lifetime and the most age over the
// least lifetime, as division rounds in order.
float ParticleEmitter::LargestSize() const {
  if (sizeOverLife.keys.empty() || _particles.empty()) return _extent.startSize;
  const float youngest = _extent.leastAge / _extent.mostLifetime, oldest = _extent.mostAge / _extent.leastLifetime;
  return _extent.startSize * LargestMagnitude(sizeOverLife, youngest, oldest);
}

const ParticleExtent& ParticleEmitter::Extent() const {
  if (_sizedFrame != Time::Frame()) _extent.size = LargestSize();
  _sizedFrame = Time::Frame();
  return _extent;
}

Color ParticleEmitter::ColorOf(const LiveParticle& particle) const {
  return particle.color * colorOverLife.Evaluate(LifeShare(particle));
}

void ParticleEmitter::AdvanceAll() {
  const ParticleClock::Scope clock;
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

// One pass moves the particles, drops those whose time is up and takes the extent of the others, calling nothing; the
// births add to it.
void ParticleEmitter::Advance(float seconds) {
  ParticleExtent extent;
  const size_t kept = speedOverLife.keys.empty()
                          ? MoveAndKeep<false>(_particles, seconds, Pull(), speedOverLife, extent)
                          : MoveAndKeep<true>(_particles, seconds, Pull(), speedOverLife, extent);
  _particles.resize(kept);
  _extent = extent;
  ++_particleChanges;
  if (_isEmitting) RunEmission(seconds);
  // While the emitter is at hand, rather than when the bounds are first asked for.
  _extent.size = LargestSize();
  _sizedFrame = Time::Frame();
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
    _extent.Include(particle);
    _sizedFrame = kUnsized;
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
