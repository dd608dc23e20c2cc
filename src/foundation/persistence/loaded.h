#pragma once

#include <optional>
#include <type_traits>

#include "engine/reflect/view.h"

namespace quorvel {

/// A record that was read, or none: a `Ref` for an `Object`, an optional for a struct.
template <class T>
using Loaded = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, std::optional<T>>;

/// A new `T` that `fill(reflect::View)` has filled; none when that answers false.
template <class T, class Fill>
Loaded<T> LoadWith(Fill fill) {
  Loaded<T> record;
  if constexpr (std::is_base_of_v<Object, T>) {
    record = MakeRef<T>();
  } else {
    record.emplace();
  }
  if (!fill(reflect::ViewOf(*record))) return {};
  return record;
}

}  // namespace quorvel
