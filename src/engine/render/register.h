#pragma once

namespace quorvel {
namespace reflect {
class Registry;
}

/// Describes the drawing classes, adds their importers and built-in assets, and adds drawing to the frame.
void RegisterRender(reflect::Registry& types);

}  // namespace quorvel
