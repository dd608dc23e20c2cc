#pragma once

#include <fmt/core.h>

#include <string_view>
#include <type_traits>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace quorvel::cinema::plugins {

/// The `T` (or the scene object itself) at `path` below `root`, for a UI controller to hold. None when there is no
/// such object, which is logged as `missing`: some controllers treat a missing part as an error, others as a warning.
template <class T>
Handle<T> BindBelow(Transform& root, std::string_view path, LogKind missing) {
  const Handle<Transform> found = root.Find(path);
  if (!found) Log::Write(missing, fmt::format("please check the instance really exists in hierarchy panel:{}", path));
  if constexpr (std::is_same_v<T, SceneObject>) {
    return found ? found->GetSceneObject() : nullptr;
  } else {
    return found ? found->GetComponent<T>() : nullptr;
  }
}

}  // namespace quorvel::cinema::plugins
