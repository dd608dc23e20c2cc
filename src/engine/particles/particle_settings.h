#pragma once

#include <optional>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/curve.h"
#include "engine/base/math/gradient.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class MeshRenderer;
class RandomSource;
class SkinnedRenderer;

/// A number drawn afresh for each particle.
struct Varied {
  /// The largest that is drawn; scaling it scales the whole range.
  float value = 0;
  /// The smallest, as a share of `value`.
  float lowShare = 1;

  static Varied Between(float low, float high) { return {high, high != 0 ? low / high : 1}; }
  float Draw(RandomSource& random) const;
};

enum class ParticleSpace {
  /// Particles move with the emitter.
  Local,
  World,
  /// They move with the emitter's `customSpace`.
  Custom
};

/// Where particles are born and which way they head. Cone, box and point send them along +z; the others outwards.
struct EmitShape {
  enum class Kind { Point, Sphere, Hemisphere, Cone, Box, Circle, Mesh };

  Kind kind = Kind::Cone;
  float radius = 1;
  /// Of a cone, between its axis and its side, in degrees.
  float angle = 25;
  /// Of a box.
  Vec3 size = kOne;
  /// Only on the rim of a sphere, a cone's base or a circle.
  bool fromEdge = false;
  Vec3 offset;
  Quat rotation;
  /// For `Mesh`: particles are born on the triangles of either one's mesh, unposed, in the emitter's space.
  Handle<MeshRenderer> meshRenderer;
  Handle<SkinnedRenderer> skinnedRenderer;

  struct Birthplace {
    Vec3 position;
    Vec3 direction;
  };
  Birthplace Draw(RandomSource& random) const;
};

/// So many particles at once, this many seconds into each cycle.
struct ParticleBurst {
  float time = 0;
  int count = 0;
};

/// What a call of `Emit` decides itself; the rest comes from the emitter. Vectors are in the emitter's particle space.
struct EmitOptions {
  std::optional<Vec3> position;
  /// Whether the shape scatters the particles around `position`.
  bool addsShape = false;
  std::optional<Vec3> velocity;
  std::optional<float> lifetime;
  std::optional<float> size;
  std::optional<Color> color;
};

void DescribeParticleSettings(reflect::Registry& types);

}  // namespace quorvel
