// Description helpers shared by the post effects' sources.
#pragma once

#include <string>

#include "engine/reflect/registry.h"
#include "graphics/post/post_effect.h"

namespace quorvel {

/// A post effect that the factory makes by name: its switch, its factory and, where it has one, its kind's name.
template <class T>
auto DescribeEffect(reflect::Registry& types, const char* name) {
  auto type = types.Class<T, PostEffect>(name);
  type.StaticField("LUA_SWITCH_FOR_GLOBAL", &T::LUA_SWITCH_FOR_GLOBAL).StaticMethod("FactoryCreate", &T::FactoryCreate);
  if constexpr (requires { T::EFFECT_TYPE; }) type.Constant("EFFECT_TYPE", std::string(T::EFFECT_TYPE));
  return type;
}

}  // namespace quorvel
