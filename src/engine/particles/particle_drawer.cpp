#include "engine/particles/particle_drawer.h"

#include "engine/base/lifetime/global.h"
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

struct QuadScratch {
  std::vector<Vec3> positions;
  std::vector<Color32> colors;
  /// These two are the same for every drawer, and only grow.
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;
  Ref<Material> plainMaterial;

  void Reserve(size_t quads) {
    for (auto first = static_cast<uint32_t>(uvs.size()); first < quads * 4; first += 4) {
      uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    positions.clear();
    colors.clear();
  }
};

/// World-space particles keep their size; the others grow with their space.
float SizeScale(const Mat4& toWorld) { return Length(Vec3(toWorld[0])); }

}  // namespace

struct ParticleDrawer::View {
  Vec3 position, right, up, forward;
  /// The largest size allowed is the first, plus the second for each unit of depth.
  float sizeLimit = 0, sizeLimitPerDepth = 0;
};

ParticleDrawer::ParticleDrawer() {
  shadowCasting = ShadowCasting::Off;
  receivesShadows = false;
}

ParticleDrawer::~ParticleDrawer() = default;

void ParticleDrawer::OnEnable() {
  Renderer::OnEnable();
  if (!SharedMaterials().empty()) return;
  Ref<Material>& plain = Global<QuadScratch>().plainMaterial;
  if (!plain) plain = Material::WithShader("Quorvel/Particle");
  SetSharedMaterial(plain);
}

const ParticleEmitter* ParticleDrawer::Emitter() {
  if (!_emitter) _emitter = GetComponent<ParticleEmitter>();
  return _emitter && _emitter->ParticleCount() > 0 ? _emitter.Get() : nullptr;
}

// Culling and sorting ask for the bounds of every drawer they see; the frame is part of the key, so that a change of
// the sizes over life shows by the next frame even while the particles stand still.
const ParticleDrawer::Extent& ParticleDrawer::ExtentOf(const ParticleEmitter& emitter) {
  if (_extent.frame == Time::Frame() && _extent.changes == emitter.ParticleChanges()) return _extent;
  Extent extent{
      .low = Vec3(kInfinity), .high = Vec3(-kInfinity), .changes = emitter.ParticleChanges(), .frame = Time::Frame()};
  for (const LiveParticle& particle : emitter.Particles()) {
    extent.low = glm::min(extent.low, particle.position);
    extent.high = glm::max(extent.high, particle.position);
    extent.size = std::max(extent.size, std::abs(emitter.SizeOf(particle)));
    extent.sqrSpeed = std::max(extent.sqrSpeed, SqrLength(particle.velocity));
  }
  return _extent = extent;
}

Bounds ParticleDrawer::WorldBounds() {
  const ParticleEmitter* emitter = Emitter();
  if (!emitter) return {GetTransform()->Position(), kZero};
  const Extent& extent = ExtentOf(*emitter);
  float size = extent.size;
  if (facing == ParticleFacing::Stretched) {
    size += size * std::abs(lengthScale) + std::sqrt(extent.sqrSpeed) * std::abs(velocityScale);
  }
  const Mat4 toWorld = emitter->ParticlesToWorld();
  Bounds bounds = Bounds::FromMinMax(extent.low, extent.high).Transformed(toWorld);
  bounds.extents += size * SizeScale(toWorld);
  return bounds;
}

ParticleDrawer::View ParticleDrawer::ViewOf(const Camera& camera) {
  const Mat4 eye = Inverse(camera.ViewMatrix());
  View view{eye[3], Normalized(Vec3(eye[0])), Normalized(Vec3(eye[1])), -Normalized(Vec3(eye[2]))};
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

RenderGeometry ParticleDrawer::GeometryFor(const Camera& camera) {
  const ParticleEmitter* emitter = Emitter();
  if (!emitter || QualitySwitches::disableParticleSystemRender) return {};
  const View view = ViewOf(camera);
  const Mat4 toWorld = emitter->ParticlesToWorld();
  const float scale = SizeScale(toWorld);
  const size_t count = emitter->Particles().size();
  QuadScratch& quads = Global<QuadScratch>();
  quads.Reserve(count);
  quads.positions.resize(count * 4);
  quads.colors.resize(count * 4);
  Vec3* corners = quads.positions.data();
  Color32* tints = quads.colors.data();

  for (const LiveParticle& particle : emitter->Particles()) {
    const Vec3 center = MultiplyPoint(toWorld, particle.position);
    const float depth = std::abs(Dot(center - view.position, view.forward));
    const float half = std::min(emitter->SizeOf(particle) * scale, view.sizeLimit + view.sizeLimitPerDepth * depth) / 2;
    Vec3 across = view.right * half, along = view.up * half;
    if (facing == ParticleFacing::Stretched) {
      const Vec3 velocity = MultiplyVector(toWorld, particle.velocity) - _cameraVelocity * cameraVelocityScale;
      if (const Vec3 side = Normalized(Cross(center - view.position, velocity)); side != kZero) {
        across = Normalized(velocity) * (half * lengthScale) + velocity * (velocityScale / 2);
        along = side * half;
      }
    } else if (particle.roll != 0) {
      const float cosine = std::cos(particle.roll * kDegToRad), sine = std::sin(particle.roll * kDegToRad);
      across = (view.right * cosine - view.up * sine) * half;
      along = (view.up * cosine + view.right * sine) * half;
    }
    corners[0] = center - across - along;
    corners[1] = center - across + along;
    corners[2] = center + across + along;
    corners[3] = center + across - along;
    corners += 4;
    std::fill_n(tints, 4, Color32::From(emitter->ColorOf(particle)));
    tints += 4;
  }

  if (!_mesh) _mesh = MakeRef<Mesh>();
  // The corners' texture places and the triangles are the same for any quads, so they change only with the count.
  const bool sameCount = _mesh->VertexCount() == std::ssize(quads.positions) && _mesh->PartCount() == 1;
  _mesh->SetPositions(quads.positions);
  _mesh->SetColors(quads.colors);
  if (!sameCount) {
    _mesh->SetUvs(0, std::span<const Vec2>(quads.uvs).first(count * 4));
    _mesh->SetPartCount(0);
    _mesh->SetIndices(std::span<const uint32_t>(quads.indices).first(count * 6));
  }
  return {_mesh.Get(), Mat4(1)};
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
