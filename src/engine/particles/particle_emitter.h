#pragma once

#include <limits>
#include <span>

#include "engine/base/math/random.h"
#include "engine/particles/particle_settings.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

struct LiveParticle {
  /// In the emitter's particle space.
  Vec3 position;
  Vec3 velocity;
  Color color;
  float size = 0;
  /// In degrees, and degrees a second.
  float roll = 0;
  float spin = 0;
  float age = 0;
  float lifetime = 0;
};

/// What the particles span in their space.
struct ParticleExtent {
  Vec3 low{kInfinity}, high{-kInfinity};
  /// No particle's size over life is larger; the largest speed squared.
  float size = 0, sqrSpeed = 0;
  /// The largest size at birth, and the least and most ages and lifetimes, in seconds: what bounds the sizes over
  /// life without asking the curve for each particle.
  float startSize = 0;
  float leastAge = kInfinity, mostAge = 0, leastLifetime = kInfinity, mostLifetime = 0;

  void Include(const LiveParticle& particle) {
    low = glm::min(low, particle.position);
    high = glm::max(high, particle.position);
    startSize = std::max(startSize, std::abs(particle.size));
    sqrSpeed = std::max(sqrSpeed, SqrLength(particle.velocity));
    leastAge = std::min(leastAge, particle.age);
    mostAge = std::max(mostAge, particle.age);
    leastLifetime = std::min(leastLifetime, particle.lifetime);
    mostLifetime = std::max(mostLifetime, particle.lifetime);
  }
};

/// Emits and moves particles; a `ParticleDrawer` on the same object shows them. Being disabled clears them.
class ParticleEmitter : public Component {
 public:
  /// Starts a new cycle unless one is under way; after a pause, goes on. "Children" are the emitters below this one.
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  /// Stops emitting; the particles live out their time unless they are cleared.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  /// Runs `seconds` on in fixed steps, from the beginning if `restart`, and pauses. The same time gives the same
  /// picture.
  void Simulate(float seconds, bool withChildren = true, bool restart = true);
  /// As many as `maxParticles` leaves room for. They move even if the emitter is stopped.
  void Emit(int count, const EmitOptions& options = {});

  /// From `Play` until it is paused or stopped, or its one cycle is over and the last particle gone.
  bool IsPlaying() const { return _state == State::Playing; }
  bool IsPaused() const { return _state == State::Paused; }
  bool IsStopped() const { return _state == State::Stopped; }
  /// Seconds into the present cycle.
  float CycleTime() const { return std::max(_time, 0.0f); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  std::span<const LiveParticle> Particles() const { return _particles; }
  /// Goes up whenever the particles are moved, born or removed.
  uint64_t ParticleChanges() const { return _particleChanges; }
  /// Kept up by each step, birth and clearing, so that nothing walks the particles for it. Its size holds every
  /// particle's size over life: the largest size at birth times the most that the curve reaches over the shares of
  /// life that the ages and lifetimes allow, taken anew once a frame, as the curve may have changed.
  const ParticleExtent& Extent() const;
  /// From the particles' space to the world.
  Mat4 ParticlesToWorld() const;
  /// As the lifetime curves have it now.
  float SizeOf(const LiveParticle& particle) const;
  Color ColorOf(const LiveParticle& particle) const;

  /// For the engine: moves every emitter that has something to do.
  static void AdvanceAll();

  /// Of one cycle, in seconds.
  float duration = 5;
  bool loops = true;
  float startDelay = 0;
  /// Whether it plays when it is enabled. On a live object that is at once, so `Stop` one that is added there.
  bool playsAutomatically = true;
  float simulationSpeed = 1;
  bool usesUnscaledTime = false;
  ParticleSpace space = ParticleSpace::Local;
  Handle<Transform> customSpace;
  /// Lowering it removes no particle.
  int maxParticles = 1000;
  /// 0 draws one from the shared random source.
  uint32_t seed = 0;

  /// Switches the rate and the bursts; `Emit` always works.
  bool emissionEnabled = true;
  /// Particles a second.
  float emissionRate = 10;
  std::vector<ParticleBurst> bursts;
  EmitShape shape;

  Varied startLifetime{5};
  Varied startSpeed{5};
  Varied startSize{1};
  /// In degrees, and degrees a second.
  Varied startRoll;
  Varied spin;
  Color startColor = kWhite;
  /// Times the gravity of the physics world.
  float gravityScale = 0;

  /// Over each particle's life, from 0 to 1. They multiply the start values; without keys they change nothing.
  Curve sizeOverLife;
  Curve speedOverLife;
  Gradient colorOverLife;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };

  template <class Action>
  void ForFamily(bool withChildren, const Action& action);
  /// `repeatably` keeps the seed that was last drawn.
  void Reseed(bool repeatably);
  void BeginCycle();
  void Advance(float seconds);
  void ClearParticles();
  void RunEmission(float seconds);
  void EmitBetween(float from, float to, float secondsLeft);
  void Spawn(int count, const EmitOptions& options, float oldest = 0, float spacing = 0);
  void MoveParticle(LiveParticle& particle, float seconds, Vec3 pull) const;
  /// No particle's size over life is larger.
  float LargestSize() const;
  Vec3 Pull() const;

  std::vector<LiveParticle> _particles;
  uint64_t _particleChanges = 0;
  mutable ParticleExtent _extent;
  /// When the size in the extent was last taken; `kUnsized` after a change.
  static constexpr int kUnsized = std::numeric_limits<int>::min();
  mutable int _sizedFrame = kUnsized;
  RandomSource _random{0};
  uint64_t _drawnSeed = 0;
  State _state = State::Stopped;
  /// Below 0 during the start delay.
  float _time = 0;
  /// The part of a particle that the rate has earned so far.
  float _owed = 0;
  bool _isEmitting = false;
  bool _isDelayDue = false;
  bool _isListed = false;
};

void DescribeParticleEmitter(reflect::Registry& types);

}  // namespace quorvel
