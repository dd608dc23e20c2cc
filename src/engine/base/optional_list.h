#pragma once

#include <optional>
#include <span>
#include <vector>

namespace quorvel {

/// A list that may be absent, where that differs from empty.
template <class T>
using OptionalList = std::optional<std::vector<T>>;

/// An absent list reads as an empty one.
template <class T>
std::span<const T> Items(const OptionalList<T>& list) {
  return list ? std::span<const T>(*list) : std::span<const T>();
}

}  // namespace quorvel
