/*
 * Forwards play, stop, emit and limit calls to the particle systems of an effect. The controller's
 * operations go through `ForEach`, which skips handles that have gone and runs the whole walk
 * inside one guard; play and stop then pass through the static helper, which accepts null.
 */
#include "actions/effects/particle_control.h"

#include "engine/base/failure.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/scene/line_renderer.h"

namespace quorvel {

void ParticleSystemHelper::Play(ParticleEmitter* particleSystem, bool withChildren) {
  if (particleSystem) particleSystem->Play(withChildren);
}

void ParticleSystemHelper::Stop(ParticleEmitter* particleSystem, bool withChildren) {
  if (particleSystem) particleSystem->Stop(withChildren);
}

void ParticleSystemHelper::Simulate(ParticleEmitter* particleSystem, float t, bool withChildren, bool restart) {
  if (particleSystem) particleSystem->Simulate(t, withChildren, restart);
}

template <class Step>
void ParticalSystemController::ForEach(Step step) {
  // The guard surrounds the loop, not the step, so a failure in the second of three systems leaves
  // the third untouched.
  Guarded([&] {
    for (const Handle<ParticleEmitter>& particleSystem : _particleSystems) {
      if (particleSystem) step(*particleSystem);
    }
  });
}

void ParticalSystemController::SetActive(bool active) {
  ForEach([&](ParticleEmitter& particleSystem) {
    if (const auto drawer = particleSystem.GetComponent<ParticleDrawer>()) drawer->SetEnabled(active);
  });
  // Set after the guarded walk, so it records the request even when a drawer failed.
  _active = active;
}

void ParticalSystemController::Play(float speed) {
  ForEach([&](ParticleEmitter& particleSystem) {
    // The speed stays on the system, so particles from a later `Emit` run at it too.
    particleSystem.simulationSpeed = speed;
    ParticleSystemHelper::Play(&particleSystem, false);
  });
}

void ParticalSystemController::Stop() {
  ForEach([](ParticleEmitter& particleSystem) { ParticleSystemHelper::Stop(&particleSystem, false); });
}

void ParticalSystemController::Emit(const EmitOptions& emitParams, int count) {
  ForEach([&](ParticleEmitter& particleSystem) { particleSystem.Emit(count, emitParams); });
}

void ParticalSystemController::SetMaxParticles(int maxParticles) {
  ForEach([&](ParticleEmitter& particleSystem) { particleSystem.maxParticles = maxParticles; });
}

}  // namespace quorvel
