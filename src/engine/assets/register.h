#pragma once

namespace quorvel {

namespace reflect {
class Registry;
}

/// Describes the asset classes and registers the importers of templates, data assets and texts.
void RegisterAssets(reflect::Registry& types);

}  // namespace quorvel
