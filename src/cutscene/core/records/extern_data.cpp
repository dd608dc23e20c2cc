/*
 * Sets shader colors and floats on renderers. Constructing an entry registers the writer for its
 * value type in a static slot, and ApplyProperty later runs that one writer on each renderer that
 * is not null.
 */
#include "cutscene/core/records/extern_data.h"

#include "engine/render/assets/property_set.h"
#include "engine/render/scene/renderer.h"

namespace quorvel::cinema {

template <class T>
void MaterialProperty<T>::ApplyProperty(std::span<const Handle<Renderer>> renderers) const {
  if (!_propertyDict) return;
  for (const Handle<Renderer>& renderer : renderers) {
    if (renderer && *_propertyDict) (*_propertyDict)(renderer->Properties(), name, value);
  }
}

CinemaExternDataMaterial::MatColor::MatColor()
    : MaterialProperty(
          [](PropertySet& block, const std::string& name, const Color& value) { block.SetColor(name, value); }) {}

CinemaExternDataMaterial::MatFloat::MatFloat()
    : MaterialProperty(
          [](PropertySet& block, const std::string& name, const float& value) { block.SetFloat(name, value); }) {}

// The template's body is visible only here, so each value type needs its own line to link.
template struct MaterialProperty<Color>;
template struct MaterialProperty<float>;

std::string CinemaExternDataMaterial::ToString() const {
  // Two colors and one float below a/b give c:2,f:1,a/b.
  return fmt::format("c:{},f:{},{}", colorList.size(), floatList.size(), targetPath);
}

}  // namespace quorvel::cinema
