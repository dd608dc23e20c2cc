// Description helpers shared by the classes that hold shader values: `PropertyBlock` and `Material`.
#pragma once

#include <string_view>

#include "engine/reflect/registry.h"
#include "engine/render/assets/property_set.h"
#include "engine/render/assets/texture.h"

namespace quorvel {

/// Scripts name a property by its text or by its id.
template <class Key, class T>
void DescribePropertyValuesBy(reflect::ClassBuilder<T> type) {
  type.Method("GetFloat", [](T& self, Key key) { return self.GetFloat(key); })
      .Method("GetInt", [](T& self, Key key) { return self.GetInt(key); })
      .Method("GetVector", [](T& self, Key key) { return self.GetVector(key); })
      .Method("GetColor", [](T& self, Key key) { return self.GetColor(key); })
      .Method("GetTexture", [](T& self, Key key) { return self.GetTexture(key); })
      .Method("SetFloat", [](T& self, Key key, float value) { self.SetFloat(key, value); })
      .Method("SetInt", [](T& self, Key key, int value) { self.SetInt(key, value); })
      .Method("SetVector", [](T& self, Key key, Vec4 value) { self.SetVector(key, value); })
      .Method("SetColor", [](T& self, Key key, Color value) { self.SetColor(key, value); })
      .Method("SetMatrix", [](T& self, Key key, const Mat4& value) { self.SetMatrix(key, value); })
      .Method("SetTexture", [](T& self, Key key, Ref<Texture> value) { self.SetTexture(key, value); })
      .Method("SetTextureScale", [](T& self, Key key, Vec2 value) { self.SetTextureScale(key, value); })
      .Method("SetTextureOffset", [](T& self, Key key, Vec2 value) { self.SetTextureOffset(key, value); });
}

/// The values of a class that is a `PropertySet`, by id and by name.
template <class T>
void DescribePropertyValues(reflect::ClassBuilder<T> type) {
  DescribePropertyValuesBy<int>(type);
  DescribePropertyValuesBy<std::string_view>(type);
}

}  // namespace quorvel
