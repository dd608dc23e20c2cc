#pragma once

#include <utility>

#include "engine/reflect/value.h"

// Scripts call operations of publishers' SDKs that are not part of this build. These keep the names bound.

namespace quorvel::sdk {

template <size_t>
using AnyArgument = reflect::Value;

/// A function of `kCount` arguments of any kind that only answers `Result()`.
template <size_t kCount, class Result = void>
constexpr auto kAbsent = []<size_t... I>(std::index_sequence<I...>) {
  return +[](AnyArgument<I>...) { return Result(); };
}
(std::make_index_sequence<kCount>());

}  // namespace quorvel::sdk
