/*
 * Registers ModelAction with reflection by name alone, without any methods.
 */
#include "world/models/model_hooks.h"

#include "engine/reflect/registry.h"

namespace quorvel {

void DescribeModelAction(reflect::Registry& types) { types.Class<ModelAction>("ModelAction"); }

}  // namespace quorvel
