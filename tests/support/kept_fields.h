#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "engine/base/text/json.h"
#include "engine/reflect/json.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_state.h"

namespace quorvel::test {

/// A new component on a new scene object, or a new asset.
template <class T>
auto MakeProbe(const char* name) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return SceneObject::Create(name)->AddComponent<T>();
  } else {
    return MakeRef<T>();
  }
}

/// Loads `stored` into the field of a new `T`, then checks that scripts can neither read nor assign the field while
/// its stored form still carries it and loads back the same.
template <class T>
inline void ExpectKeptFromScripts(ScriptState& lua, std::string_view field, std::string_view stored,
                                  std::string_view assigned) {
  SCOPED_TRACE(field);
  const auto component = MakeProbe<T>("Probe");
  const Json value = Json::Parse(stored);
  reflect::ReadJson(Json::Parse(fmt::format(R"({{"{}":{}}})", field, stored)), reflect::ViewOf(*component));
  lua.Globals().Set("probe", component);
  const reflect::Value reached = lua.DoString(fmt::format(R"(
    local readOk, seen = pcall(function() return probe.{0} end)
    local writeOk = pcall(function() probe.{0} = {1} end)
    return (readOk and seen ~= nil) or writeOk)",
                                                          field, assigned));
  ASSERT_TRUE(reached.TryGet<bool>());
  EXPECT_FALSE(*reached.TryGet<bool>());

  const Json written = reflect::WriteJson(reflect::ViewOf(*component));
  const Json* kept = written.Find(field);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, value);
  const auto loaded = MakeProbe<T>("Loaded");
  reflect::ReadJson(written, reflect::ViewOf(*loaded));
  EXPECT_EQ(reflect::WriteJson(reflect::ViewOf(*loaded)), written);
}

}  // namespace quorvel::test
