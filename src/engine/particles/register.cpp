#include "engine/particles/register.h"

#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/scene/engine.h"

namespace quorvel {
namespace {

void DescribeSettings(reflect::Registry& types) {
  using Kind = EmitShape::Kind;
  types.Enum<ParticleSpace::Local, ParticleSpace::World, ParticleSpace::Custom>("ParticleSpace");
  types.Enum<Kind::Point, Kind::Sphere, Kind::Hemisphere, Kind::Cone, Kind::Box, Kind::Circle, Kind::Mesh>(
      "EmitShapeKind");
  types.Struct<Varied>("Varied").Field("value", &Varied::value).Field("lowShare", &Varied::lowShare);
  types.Struct<ParticleBurst>("ParticleBurst")
      .Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count);
  types.Struct<EmitShape>("EmitShape")
      .Field("kind", &EmitShape::kind)
      .Field("radius", &EmitShape::radius)
      .Field("angle", &EmitShape::angle)
      .Field("size", &EmitShape::size)
      .Field("fromEdge", &EmitShape::fromEdge)
      .Field("offset", &EmitShape::offset)
      .Field("rotation", &EmitShape::rotation)
      .Field("meshRenderer", &EmitShape::meshRenderer)
      .Field("skinnedRenderer", &EmitShape::skinnedRenderer);
  types.Struct<EmitOptions>("EmitOptions")
      .Constructor<>()
      .Field("position", &EmitOptions::position)
      .Field("addsShape", &EmitOptions::addsShape)
      .Field("velocity", &EmitOptions::velocity)
      .Field("lifetime", &EmitOptions::lifetime)
      .Field("size", &EmitOptions::size)
      .Field("color", &EmitOptions::color);
}

void DescribeEmitter(reflect::Registry& types) {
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

void DescribeDrawer(reflect::Registry& types) {
  types.Enum<ParticleFacing::Camera, ParticleFacing::Stretched, ParticleFacing::Ground, ParticleFacing::Upright>(
      "ParticleFacing");
  types.Class<ParticleDrawer, Renderer>("ParticleDrawer")
      .Field("facing", &ParticleDrawer::facing)
      .Field("lengthScale", &ParticleDrawer::lengthScale)
      .Field("velocityScale", &ParticleDrawer::velocityScale)
      .Field("cameraVelocityScale", &ParticleDrawer::cameraVelocityScale)
      .Field("maxScreenSize", &ParticleDrawer::maxScreenSize);
}

}  // namespace

void RegisterParticles(reflect::Registry& types) {
  DescribeSettings(types);
  DescribeEmitter(types);
  DescribeDrawer(types);
  Engine::AddStep(FramePhase::Effects, [] {
    if (!QualitySwitches::disableParticleSystemUpdate) ParticleEmitter::AdvanceAll();
  });
}

}  // namespace quorvel
