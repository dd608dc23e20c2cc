#include "engine/particles/particle_drawer.h"

#include <limits>

#include "engine/base/lifetime/global.h"
#include "engine/particles/particle_clock.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/material.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/quality.h"
#include "engine/render/scene/camera.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace quorvel {
namespace {

struct Quads {
  /// The same for every drawer, and only grows.
  std::vector<uint32_t> indices;
  Ref<Material> plainMaterial;

  std::span<const uint32_t> IndicesFor(size_t quads) {
    for (auto first = static_cast<uint32_t>(indices.size() / 6 * 4); first < quads * 4; first += 4) {
      indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return std::span<const uint32_t>(indices).first(quads * 6);
  }
};

constexpr size_t kQuadBlock = 16;
constexpr Vec2 kCornerUvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

/// Where the last view that a drawer was asked for looks from, as the drawers of one camera come one after another.
struct Eye {
  Mat4 view{std::numeric_limits<float>::quiet_NaN()};
  Vec3 position, right, up, forward;

  const Eye& Of(const Mat4& cameraView) {
    if (cameraView == view) return *this;
    const Mat4 eye = Inverse(cameraView);
    *this = {cameraView, eye[3], Normalized(Vec3(eye[0])), Normalized(Vec3(eye[1])), -Normalized(Vec3(eye[2]))};
    return *this;
  }
};

/// World-space particles keep their size; the others grow with their space.
float SizeScale(const Mat4& toWorld) { return Length(Vec3(toWorld[0])); }

}  // namespace

ParticleDrawer::ParticleDrawer() {
  shadowCasting = ShadowCasting::Off;
  receivesShadows = false;
}

// The mesh is only lent to the cameras, but it must not call a drawer that has gone.
ParticleDrawer::~ParticleDrawer() {
  if (_mesh && _mesh->IsStreamed()) _mesh->SetPositions({});
}

void ParticleDrawer::OnEnable() {
  Renderer::OnEnable();
  if (!SharedMaterials().empty()) return;
  Ref<Material>& plain = Global<Quads>().plainMaterial;
  if (!plain) plain = Material::WithShader("Quorvel/Particle");
  SetSharedMaterial(plain);
}

const ParticleEmitter* ParticleDrawer::Emitter() {
  if (!_emitter) _emitter = GetComponent<ParticleEmitter>();
  return _emitter && _emitter->ParticleCount() > 0 ? _emitter.Get() : nullptr;
}

Bounds ParticleDrawer::WorldBounds() {
  const ParticleClock::Scope clock;
  const ParticleEmitter* emitter = Emitter();
  if (!emitter) return {Pose().Position(), kZero};
  const ParticleExtent& extent = emitter->Extent();
  float size = extent.size;
  if (facing == ParticleFacing::Stretched) {
    size += size * std::abs(lengthScale) + std::sqrt(extent.sqrSpeed) * std::abs(velocityScale);
  }
  const Mat4 toWorld = ParticlesToWorld(*emitter);
  Bounds bounds = Bounds::FromMinMax(extent.low, extent.high).Transformed(toWorld);
  bounds.extents += size * SizeScale(toWorld);
  return bounds;
}

// The emitter lies on the drawer's object, whose transform the renderer keeps at hand.
Mat4 ParticleDrawer::ParticlesToWorld(const ParticleEmitter& emitter) const {
  return emitter.space == ParticleSpace::Local ? Pose().LocalToWorld() : emitter.ParticlesToWorld();
}

ParticleDrawer::View ParticleDrawer::ViewOf(const Camera& camera) {
  const Eye& eye = Global<Eye>().Of(camera.ViewMatrix());
  View view{eye.position, eye.right, eye.up, eye.forward};
  if (camera.orthographic) {
    view.sizeLimit = 2 * camera.orthographicSize * maxScreenSize;
  } else {
    view.sizeLimitPerDepth = 2 * std::tan(camera.fieldOfView * kDegToRad / 2) * maxScreenSize;
  }
  if (facing == ParticleFacing::Ground) {
    view.right = kRight;
    view.up = kForward;
  } else if (facing == ParticleFacing::Upright) {
    view.right = Normalized(ProjectOnPlane(view.right, kUp));
    view.up = kUp;
  }

  // The first camera of each frame sets the pace for all.
  if (_lastCameraFrame != Time::Frame()) {
    const bool follows = _lastCamera == &camera && _lastCameraFrame == Time::Frame() - 1 && Time::Delta() > 0;
    _cameraVelocity = follows ? (view.position - _lastCameraPosition) / Time::Delta() : kZero;
    _lastCamera = &camera;
    _lastCameraPosition = view.position;
    _lastCameraFrame = Time::Frame();
  }
  return view;
}

// Only the view is taken here: the quads are written when a camera draws them, and only then.
RenderGeometry ParticleDrawer::GeometryFor(const Camera& camera) {
  const ParticleClock::Scope clock;
  const ParticleEmitter* emitter = Emitter();
  if (!emitter || QualitySwitches::disableParticleSystemRender) return {};
  _view = ViewOf(camera);
  _toWorld = ParticlesToWorld(*emitter);
  // Room for whole blocks of quads, the rest left empty, so that the triangles change only when a block is
  // added or freed, not with each particle born or gone.
  const size_t count = (emitter->Particles().size() + kQuadBlock - 1) / kQuadBlock * kQuadBlock;
  if (!_mesh) _mesh = MakeRef<Mesh>();
  const bool sameCount =
      _mesh->IsStreamed() && _mesh->VertexCount() == static_cast<int>(count * 4) && _mesh->PartCount() == 1;
  _mesh->StreamVertices(static_cast<int>(count * 4), *this);
  if (!sameCount) {
    _mesh->SetPartCount(0);
    _mesh->SetIndices(Global<Quads>().IndicesFor(count));
  }
  return {_mesh.Get(), Mat4(1)};
}

void ParticleDrawer::WriteVertices(std::span<StreamedVertex> into) {
  const ParticleClock::Scope clock;
  const ParticleEmitter* emitter = Emitter();
  const std::span<const LiveParticle> particles =
      emitter ? emitter->Particles().first(std::min(emitter->Particles().size(), into.size() / 4))
              : std::span<const LiveParticle>();
  const View& view = _view;
  const float scale = SizeScale(_toWorld);
  StreamedVertex* corner = into.data();
  for (const LiveParticle& particle : particles) {
    const Vec3 center = MultiplyPoint(_toWorld, particle.position);
    const float depth = std::abs(Dot(center - view.position, view.forward));
    const float half = std::min(emitter->SizeOf(particle) * scale, view.sizeLimit + view.sizeLimitPerDepth * depth) / 2;
    Vec3 across = view.right * half, along = view.up * half;
    if (facing == ParticleFacing::Stretched) {
      const Vec3 velocity = MultiplyVector(_toWorld, particle.velocity) - _cameraVelocity * cameraVelocityScale;
      if (const Vec3 side = Normalized(Cross(center - view.position, velocity)); side != kZero) {
        across = Normalized(velocity) * (half * lengthScale) + velocity * (velocityScale / 2);
        along = side * half;
      }
    } else if (particle.roll != 0) {
      const float cosine = std::cos(particle.roll * kDegToRad), sine = std::sin(particle.roll * kDegToRad);
      across = (view.right * cosine - view.up * sine) * half;
      along = (view.up * cosine + view.right * sine) * half;
    }
    const Color32 tint = Color32::From(emitter->ColorOf(particle));
    *corner++ = {center - across - along, tint, kCornerUvs[0]};
    *corner++ = {center - across + along, tint, kCornerUvs[1]};
    *corner++ = {center + across + along, tint, kCornerUvs[2]};
    *corner++ = {center + across - along, tint, kCornerUvs[3]};
  }
  // The rest of the block, and particles gone since the camera asked, leave empty quads, which draw nothing.
  std::fill(corner, into.data() + into.size(), StreamedVertex{});
}

void DescribeParticleDrawer(reflect::Registry& types) {
  types.Enum<ParticleFacing::Camera, ParticleFacing::Stretched, ParticleFacing::Ground, ParticleFacing::Upright>(
      "ParticleFacing");
  types.Class<ParticleDrawer, Renderer>("ParticleDrawer")
      .Field("facing", &ParticleDrawer::facing)
      .Field("lengthScale", &ParticleDrawer::lengthScale)
      .Field("velocityScale", &ParticleDrawer::velocityScale)
      .Field("cameraVelocityScale", &ParticleDrawer::cameraVelocityScale)
      .Field("maxScreenSize", &ParticleDrawer::maxScreenSize);
}

}  // namespace quorvel
