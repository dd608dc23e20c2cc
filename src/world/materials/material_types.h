#pragma once

#include <cstdint>
#include <variant>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/color.h"
#include "engine/base/math/math.h"

namespace quorvel {

class Texture;

/// How a material layer combines with a renderer's own materials. Of each kind but `Resident` only the newest shows.
enum class EMaterialType : uint8_t {
  /// Replaces them, and takes over their textures and lighting values.
  Main,
  /// Is drawn after them.
  Attach,
  /// Hides them, and every `Main` and `Attach` layer.
  Ovanti,
  /// Is always added, with their textures.
  Resident,
  /// Is drawn last.
  Complete,
};

/// Which layers a revert drops.
enum class RevertType { All, ResidentOnly, ExceptResident };

/// The value of one shader property.
using MaterialValue = std::variant<int, Color, float, Ref<Texture>, Vec4, Mat4>;

}  // namespace quorvel
