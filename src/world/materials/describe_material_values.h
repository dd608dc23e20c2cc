// Description helpers shared by renderer controllers, skins and models, which all take material values from scripts.
#pragma once

#include <string_view>

#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "world/materials/material_types.h"

namespace quorvel {

/// Gives scripts one overload of the class's `SetMaterialProperty` for each kind of value.
template <class Self, class... More>
reflect::ClassBuilder<Self> DescribeMaterialValues(reflect::ClassBuilder<Self> type,
                                                   void (Self::*)(std::string_view, const MaterialValue&, More...)) {
  const auto describe = [&]<class Value>(std::type_identity<Value>) {
    type.Method("SetMaterialProperty", [](Self& self, std::string_view key, Value value, More... more) {
      self.SetMaterialProperty(key, value, more...);
    });
  };
  // A script's whole number counts as a float, or 1 and 0.5 under one name would be remembered side by side.
  describe(std::type_identity<float>());
  describe(std::type_identity<Color>());
  describe(std::type_identity<Vec4>());
  describe(std::type_identity<Mat4>());
  describe(std::type_identity<Ref<Texture>>());
  return type;
}

}  // namespace quorvel
