/*
 * Counts down requested layers and stores requested values by kind, so that both can be asked for
 * again.
 */
#include "world/materials/material_requests.h"

#include <algorithm>

namespace quorvel {

// With 0.1 left and a step of 0.25 a request lands on 0 and goes; one that arrives at 0 goes too.
bool CountDown(std::vector<Ref<MaterialLayerRequest>>& requests, float deltaTime) {
  for (const Ref<MaterialLayerRequest>& request : requests) {
    // It stops at 0: below that, a model that shares the request would take it for an endless one.
    if (request->time > 0) request->time = std::max(request->time - deltaTime, 0.0f);
  }
  return std::erase_if(requests, [](const Ref<MaterialLayerRequest>& request) { return request->time == 0; }) != 0;
}

// Later kinds win on replay: for a name with both a color and an int, the int is written last
// here, the color in kSkinOrder.
const PreparedMaterialProps::Order PreparedMaterialProps::kModelOrder{
    &PreparedMaterialProps::_preparedMaterialsPropColor, &PreparedMaterialProps::_preparedMaterialsPropInt,
    &PreparedMaterialProps::_preparedMaterialsPropFloat, &PreparedMaterialProps::_preparedMaterialsPropVec4,
    &PreparedMaterialProps::_preparedMaterialsPropTex,   &PreparedMaterialProps::_preparedMaterialsPropMatrix4,
};

// This is also the order of the alternatives of `MaterialValue`.
const PreparedMaterialProps::Order PreparedMaterialProps::kSkinOrder{
    &PreparedMaterialProps::_preparedMaterialsPropInt,   &PreparedMaterialProps::_preparedMaterialsPropColor,
    &PreparedMaterialProps::_preparedMaterialsPropFloat, &PreparedMaterialProps::_preparedMaterialsPropTex,
    &PreparedMaterialProps::_preparedMaterialsPropVec4,  &PreparedMaterialProps::_preparedMaterialsPropMatrix4,
};

// A Color has index 1 and so lands in the color map; reordering kSkinOrder would misplace values.
void PreparedMaterialProps::SetMaterialProperty(std::string_view key, const MaterialValue& value) {
  (this->*kSkinOrder[value.index()]).Set(key, value);
}

PreparedMaterialProps PreparedMaterialProps::CopyOfPresent() const {
  PreparedMaterialProps copy = *this;
  // std::get throws on another type, but only textures reach this map.
  copy._preparedMaterialsPropTex.RemoveIf(
      [](const std::string&, const MaterialValue& value) { return !std::get<Ref<Texture>>(value); });
  return copy;
}

}  // namespace quorvel
