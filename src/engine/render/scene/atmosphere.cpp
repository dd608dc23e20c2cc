#include "engine/render/scene/atmosphere.h"

#include "engine/base/lifetime/global.h"

namespace quorvel {

Atmosphere& Atmosphere::Current() { return Global<Atmosphere>(); }

}  // namespace quorvel
