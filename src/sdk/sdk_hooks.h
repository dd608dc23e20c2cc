#pragma once

#include <optional>
#include <string>

#include "core/application.h"
#include "engine/base/lifetime/event.h"
#include "foundation/singleton.h"

namespace quorvel {

class ImageTexture;

/// What the platform bridges ask of the services above them. The application fills each hook as the engine
/// starts; unset, a bridge does without.
struct SdkHooks : Singleton<SdkHooks> {
  /// Takes the picture and its name.
  using PhotoCallback = Callback<void(Ref<ImageTexture>, const std::string& name)>;
  /// Takes the texture and the caller's parameter; after a failure, neither.
  using TextureCallback = Callback<void(bool, Ref<ImageTexture>, std::optional<std::string>)>;

  /// A new launcher for the latest and the minimum version in the data. Unset, the run stays where it is.
  Callback<Ref<IApplication>(const MainState::ApplicationData& data)> makeLauncher;
  /// Takes a picture of the UI, the scene or the screen, by its type, and hands it to the callback. Unset, no picture
  /// is taken and the callback is not called.
  Callback<void(int screenW, int screenH, int texW, int texH, int type, const PhotoCallback& callback,
                const std::string& name, bool isSelRect, int relativeW, int relativeH)>
      takePhoto;
  /// Downloads a picture for the scripts, up to `retryCount` + 1 times. Unset, the callback hears a failure at once.
  Callback<void(std::string url, TextureCallback callback, int retryCount, std::optional<std::string> param)>
      downloadTexture;
};

}  // namespace quorvel
