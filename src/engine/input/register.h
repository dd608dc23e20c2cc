#pragma once

namespace quorvel {

namespace reflect {
class Registry;
}

/// Describes the input classes for scripts.
void RegisterInput(reflect::Registry& types);

}  // namespace quorvel
