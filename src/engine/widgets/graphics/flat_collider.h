#pragma once

#include <vector>

#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// A flat shape in its object's x-y plane that points can be tested against. It takes no part in physics.
class FlatCollider : public Component {
 public:
  enum class Shape { Circle, Box, Polygon };

  /// Whether the shape holds the x and y of a world point.
  bool Contains(Vec2 worldPoint) const;

  Shape shape = Shape::Circle;
  /// Lengths are in the object's local units.
  Vec2 offset;
  float radius = 0.5f;
  Vec2 size{1};
  std::vector<Vec2> corners;
};

void DescribeFlatCollider(reflect::Registry& types);

}  // namespace quorvel
