#pragma once

#include <string_view>
#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class ParticleEmitter;
class TrailRenderer;
struct EmitOptions;

/// Plays, stops and simulates one particle system. An engine with faster entry points of its own would reach them
/// by these names while `INTERNAL_ENABLE` holds; this one has only the public operations, which every call takes.
struct ParticleSystemHelper {
  static inline bool INTERNAL_ENABLE = true;
  /// What the fast simulate would be given last.
  static inline bool SIMULATE_PARAMS_3 = true;
  /// 1 stops emitting and lets the live particles run out; 0 clears them too.
  static inline int STOP_PARAMS_1 = 1;
  static constexpr std::string_view Internal_Play = "Internal_Play";
  static constexpr std::string_view Internal_Stop = "Internal_Stop";
  static constexpr std::string_view Internal_Simulate = "Internal_Simulate";

  /// Each does nothing without a particle system.
  static void Play(ParticleEmitter* particleSystem, bool withChildren);
  static void Stop(ParticleEmitter* particleSystem, bool withChildren);
  static void Simulate(ParticleEmitter* particleSystem, float t, bool withChildren, bool restart);
};

/// The particle systems of one loaded effect; those that are gone are skipped. Each operation logs its first failure
/// and leaves the rest alone.
class ParticalSystemController final : public Object {
 public:
  explicit ParticalSystemController(std::vector<Handle<ParticleEmitter>> particleSystems)
      : _particleSystems(std::move(particleSystems)) {}

  bool Active() const { return _active; }
  /// Shows or hides their drawers; they go on running.
  void SetActive(bool active);
  /// At this simulation speed, without their children.
  void ResetParticle(float speed) { Play(speed); }
  void Play(float speed);
  /// Stops their emission.
  void Stop();
  void Emit(const EmitOptions& emitParams, int count);
  void SetMaxParticles(int maxParticles);

 private:
  template <class Step>
  void ForEach(Step step);

  std::vector<Handle<ParticleEmitter>> _particleSystems;
  bool _active = true;
};

}  // namespace quorvel
