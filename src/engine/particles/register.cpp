/*
 * Describes the particle types to the reflection registry and adds the frame step that moves the
 * emitters.
 */
#include "engine/particles/register.h"

#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_settings.h"
#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/engine.h"

namespace quorvel {

void RegisterParticles(reflect::Registry& types) {
  DescribeParticleSettings(types);
  DescribeParticleEmitter(types);
  DescribeParticleDrawer(types);
  Engine::AddStep(FramePhase::Effects, [] {
    // Asked each time the step runs, so the switch works without registering again.
    if (!QualitySwitches::disableParticleSystemUpdate) ParticleEmitter::AdvanceAll();
  });
}

}  // namespace quorvel
