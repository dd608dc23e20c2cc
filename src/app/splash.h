#pragma once

#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class Asset;
class Texture;
class CanvasScaler;

/// Shows two full-screen logos in turn, then destroys its scene object.
class MBPlayGameLogo final : public Component {
 public:
  /// Seconds.
  static constexpr float GLAIVEN_LOGO_TIMER = 2.82f;
  static constexpr float MORVANT_LOGO_TIMER = 4.5f;

  Handle<SceneObject> MorvantLogo;
  Handle<SceneObject> GlaivenLogo;
  Handle<CanvasScaler> scaler;
  /// The picture whose shape decides whether the canvas matches the screen's width or its height.
  Ref<Texture> texture;

 private:
  enum PLAY_LOGO_STATE { E_PLAY_MORVANT, E_PLAY_GLAIVEN, E_FINISH };

  void OnCreate() override;
  void OnFrame() override;
  void FitToScreen();

  PLAY_LOGO_STATE _state = E_PLAY_GLAIVEN;
  float _timer = 0;
};

/// Drops the splash screen's assets, and its own scene object, when the client starts.
class UnloadSplashResources final : public Component {
 public:
  std::vector<Ref<Asset>> unloadObjects;

 private:
  void OnFirstFrame() override;
  void OnDestroy() override;
  void Unload();
};

void DescribeSplash(reflect::Registry& types);

}  // namespace quorvel
