#include "cutscene/core/records/extern_data.h"

#include "engine/render/scene/renderer.h"

namespace quorvel::cinema {

template <class T>
void MaterialProperty<T>::ApplyProperty(std::span<const Handle<Renderer>> renderers) const {
  for (const Handle<Renderer>& renderer : renderers) {
    if (!renderer) continue;
    if constexpr (std::is_same_v<T, Color>) {
      renderer->Properties().SetColor(name, value);
    } else {
      renderer->Properties().SetFloat(name, value);
    }
  }
}

template struct MaterialProperty<Color>;
template struct MaterialProperty<float>;

std::string CinemaExternDataMaterial::ToString() const {
  return fmt::format("c:{},f:{},{}", colorList.size(), floatList.size(), targetPath);
}

}  // namespace quorvel::cinema
