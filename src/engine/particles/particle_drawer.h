#pragma once

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/render/scene/renderer.h"

namespace quorvel {

class ParticleEmitter;

enum class ParticleFacing {
  Camera,
  /// Drawn out along the velocity.
  Stretched,
  /// Lying flat, facing up.
  Ground,
  /// Upright, turned to the camera.
  Upright
};

/// Draws the particles of the emitter on its object as quads. Without a material it takes a plain blended one.
class ParticleDrawer : public Renderer {
 public:
  ParticleDrawer();
  ~ParticleDrawer() override;

  Bounds WorldBounds() override;
  RenderGeometry GeometryFor(const Camera& camera) override;

  ParticleFacing facing = ParticleFacing::Camera;
  /// A stretched particle is its size times `lengthScale` long, plus its speed times `velocityScale`.
  float lengthScale = 2;
  float velocityScale = 0;
  /// How much of the camera's own velocity counts against a stretched particle's.
  float cameraVelocityScale = 0;
  /// The most that a particle may cover of the picture's height.
  float maxScreenSize = 0.5f;

 protected:
  void OnEnable() override;

 private:
  struct View;

  const ParticleEmitter* Emitter();
  View ViewOf(const Camera& camera);

  /// What the particles span in their own space, kept while they and the frame stay the same.
  struct Extent {
    Vec3 low, high;
    float size = 0, sqrSpeed = 0;
    uint64_t changes = 0;
    int frame = -1;
  };
  const Extent& ExtentOf(const ParticleEmitter& emitter);

  Handle<ParticleEmitter> _emitter;
  Extent _extent;
  Ref<Mesh> _mesh;
  Handle<const Camera> _lastCamera;
  Vec3 _lastCameraPosition, _cameraVelocity;
  int _lastCameraFrame = -1;
};

void DescribeParticleDrawer(reflect::Registry& types);

}  // namespace quorvel
