/*
 * Hands out one shared set of mesh scratch lists and one shared property block.
 */
#include "graphics/graphic_utils.h"

#include "engine/base/lifetime/global.h"
#include "engine/render/assets/property_set.h"

namespace quorvel {

MeshDataCache& MeshDataCache::Get() { return Global<MeshDataCache>(); }

// Empties these three lists; the others keep their contents.
void MeshDataCache::Clear() {
  VerticeCache.clear();
  UvCache.clear();
  TrianglesCache.clear();
}

PropertyBlock& GraphicUtils::MaterialPropertyBlock() {
  struct Shared {
    Ref<PropertyBlock> pb = MakeRef<PropertyBlock>();
  };
  return *Global<Shared>().pb;
}

}  // namespace quorvel
