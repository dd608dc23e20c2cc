/*
 * Registers the four shadow types with the reflection registry as the enum EShadowType.
 */
#include "world/actors/shadow_caster.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeShadowType(reflect::Registry& types) {
  types.Enum<EShadowType::None, EShadowType::Plane, EShadowType::RealTimeAuto, EShadowType::RealTimeForce>(
      "EShadowType");
}

}  // namespace quorvel
