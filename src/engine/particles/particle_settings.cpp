/*
 * Draws what is random at a particle's birth: a number from a range, or a place and heading from a
 * shape. `EmitShape::Draw` has a helper pick the place in the shape's own frame, and only then
 * applies rotation and offset, so the helpers heed neither. The numbers come from the caller's
 * source in a fixed order; adding, dropping or reordering a draw changes the particles that a seed
 * gives.
 */
#include "engine/particles/particle_settings.h"

#include "engine/base/math/random.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/skinned_renderer.h"

namespace quorvel {
namespace {

using Birthplace = EmitShape::Birthplace;

/// In the unit disc across z.
Vec3 OnDisc(RandomSource& random, bool fromEdge) {
  const float turn = random.Value() * 2 * kPi;
  // Area grows with the square of the radius, so the root spreads points evenly: a draw of 0.25
  // lands at 0.5, inside which lies a quarter of the disc.
  return Vec3(std::cos(turn), std::sin(turn), 0) * (fromEdge ? 1 : std::sqrt(random.Value()));
}

Birthplace OnMesh(const Mesh* mesh, RandomSource& random) {
  const Birthplace fallback{kZero, kForward};
  if (!mesh || mesh->PartCount() == 0) return fallback;
  // Parts, and then triangles, are drawn with equal chance whatever their area, so finely divided
  // regions bear more particles.
  const int part = random.Range(0, mesh->PartCount());
  const std::vector<uint32_t>& indices = mesh->Indices(part);
  if (mesh->TopologyOf(part) != Topology::Triangles || indices.size() < 3) return fallback;
  const int first = random.Range(0, static_cast<int>(indices.size() / 3)) * 3;
  const auto corner = [&](int i) { return At(mesh->Positions(), indices[first + i]); };
  const Vec3 a = corner(0), ab = corner(1) - a, ac = corner(2) - a;
  Vec2 shares{random.Value(), random.Value()};
  // Shares that sum to more than 1 lie beyond the triangle, in the other half of the
  // parallelogram. Mirroring brings them back: 0.7 and 0.6 become 0.3 and 0.4.
  if (shares.x + shares.y > 1) shares = 1.0f - shares;
  return {a + ab * shares.x + ac * shares.y, Normalized(Cross(ab, ac))};
}

Birthplace DrawUnplaced(const EmitShape& shape, RandomSource& random) {
  switch (shape.kind) {
    case EmitShape::Kind::Point:
      break;
    case EmitShape::Kind::Sphere:
    case EmitShape::Kind::Hemisphere: {
      Vec3 outwards = random.OnSphere();
      if (shape.kind == EmitShape::Kind::Hemisphere) outwards.z = std::abs(outwards.z);
      // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands
      // halfway out.
      return {outwards * shape.radius * (shape.fromEdge ? 1 : std::cbrt(random.Value())), outwards};
    }
    case EmitShape::Kind::Cone: {
      const Vec3 onDisc = OnDisc(random, shape.fromEdge);
      // The tilt grows from none on the axis to the full angle at the rim: at 25 degrees, a
      // particle born halfway out leans 12.5.
      const float tilt = shape.angle * kDegToRad * Length(onDisc);
      return {onDisc * shape.radius, Normalized(onDisc) * std::sin(tilt) + kForward * std::cos(tilt)};
    }
    case EmitShape::Kind::Box:
      return {(Vec3{random.Value(), random.Value(), random.Value()} - 0.5f) * shape.size, kForward};
    case EmitShape::Kind::Circle: {
      const Vec3 onDisc = OnDisc(random, shape.fromEdge);
      return {onDisc * shape.radius, Normalized(onDisc)};
    }
    case EmitShape::Kind::Mesh:
      // The plain renderer wins if both are set; with neither, the null mesh yields the origin and
      // +z.
      if (shape.meshRenderer) return OnMesh(shape.meshRenderer->SharedMesh().Get(), random);
      return OnMesh(shape.skinnedRenderer ? shape.skinnedRenderer->SharedMesh().Get() : nullptr, random);
  }
  return {kZero, kForward};
}

}  // namespace

float Varied::Draw(RandomSource& random) const {
  // A fixed value takes nothing from the source. Otherwise, with `value` 4 and `lowShare` 0.5, a
  // draw of 0.5 gives 3.
  return lowShare == 1 ? value : value * LerpUnclamped(lowShare, 1, random.Value());
}

Birthplace EmitShape::Draw(RandomSource& random) const {
  const Birthplace place = DrawUnplaced(*this, random);
  return {offset + rotation * place.position, rotation * place.direction};
}

void DescribeParticleSettings(reflect::Registry& types) {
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

}  // namespace quorvel
