#pragma once

namespace quorvel {
namespace reflect {
class Registry;
}

/// Describes the drawing classes and adds the importers of images, shaders and materials.
void RegisterRender(reflect::Registry& types);

}  // namespace quorvel
