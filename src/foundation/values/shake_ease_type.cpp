/*
 * Registers the shake eases with reflection under the name ShakeEaseType, in declaration order.
 */
#include "foundation/values/shake_ease_type.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeShakeEaseType(reflect::Registry& types) {
  types.Enum<ShakeEaseType::FadeIn, ShakeEaseType::FadeOut, ShakeEaseType::Constant>("ShakeEaseType");
}
}  // namespace quorvel
