/*
 * Gives callers the one hooks object held by `Global`.
 */
#include "graphics/graphics_hooks.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {

GraphicsHooks& GraphicsHooks::Get() { return Global<GraphicsHooks>(); }

}  // namespace quorvel
