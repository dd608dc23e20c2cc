#pragma once

#include "engine/base/math/color.h"
#include "engine/reflect/forward.h"
#include "engine/render/assets/mesh.h"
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

/// Draws the particles of the emitter on its object as quads. Without a material it takes a plain blended one. The
/// quads are written when they are drawn, straight into the device's buffer.
class ParticleDrawer : public Renderer, private VertexWriter {
 public:
  ParticleDrawer();
  ~ParticleDrawer() override;

  Bounds WorldBounds() override;
  /// Without particles: so no camera reads the pose of the bone that an idle effect hangs on.
  bool DrawsNothing() override { return !Emitter(); }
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
  struct View {
    Vec3 position, right, up, forward;
    /// The largest size allowed is the first, plus the second for each unit of depth.
    float sizeLimit = 0, sizeLimitPerDepth = 0;
  };

  const ParticleEmitter* Emitter();
  Mat4 ParticlesToWorld(const ParticleEmitter& emitter) const;
  View ViewOf(const Camera& camera);
  void WriteVertices(std::span<StreamedVertex> into) override;

  Handle<ParticleEmitter> _emitter;
  Ref<Mesh> _mesh;
  /// What the last `GeometryFor` saw, for the quads it leaves to be written.
  View _view;
  Mat4 _toWorld;
  Handle<const Camera> _lastCamera;
  Vec3 _lastCameraPosition, _cameraVelocity;
  int _lastCameraFrame = -1;
};

void DescribeParticleDrawer(reflect::Registry& types);

}  // namespace quorvel
