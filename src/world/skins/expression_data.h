#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"

namespace quorvel {

class AnyAsset;
class ResourceRequestGroup2;

/// What one slot of a face is asked to show. Slot 0 is the eyes, slot 1 the mouth.
struct ExpressionData {
  int materialIndex = 0;
  std::string path;
  /// The offset into the texture.
  Vec4 value;
};

/// The texture of one slot, loading or held.
struct ExpressionLoadData {
  bool IsLoading() const { return static_cast<bool>(request); }
  /// Gives up what it has, and starts to load `texturePath`.
  void Load(std::string_view texturePath);
  /// Takes up a load that has finished; true when that has brought an asset.
  bool TakeFinished();
  void Unload();

  Ref<ResourceRequestGroup2> request;
  /// It stays after a failed load, so that the same path is not tried again.
  std::string path;
  Ref<AnyAsset> anyAsset;
};

}  // namespace quorvel
