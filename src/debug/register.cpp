#include "debug/register.h"

#include "debug/collider_helper.h"

namespace quorvel {

void RegisterDebug(reflect::Registry& types) { DescribeColliderTools(types); }

}  // namespace quorvel
