#pragma once

#include <string_view>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class Transform;

class InstanceRecycler {
 public:
  static constexpr std::string_view RECYCLE_ROOT = "RecycleRoot";

  /// The inactive object under which recycled objects wait. None is made while the application quits.
  static Handle<Transform> RecycleRoot();
};

}  // namespace quorvel
