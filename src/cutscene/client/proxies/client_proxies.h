#pragma once

#include "cutscene/core/player/client_proxy.h"
#include "engine/reflect/forward.h"
#include "foundation/values/timer.h"

namespace quorvel {
class Camera;
class TextureImage;
class Transform;
}  // namespace quorvel

namespace quorvel::cinema {

class ClientActorProxy;
class ClientCinemaResLoader;

namespace plugins {
class IActorProxy;
}

/// Hides the game's UI by its camera's culling mask, and keeps a full-screen black mask above it.
class ClientCinemaUIProxy final : public Object, public IUIProxy {
 public:
  /// Whether `TopMaskShowWithDuration` fades the mask out over that time.
  static inline bool ALLOW_POST_BLACK_GRADUALLY = true;

  void MainUIShow(bool show) override;
  void TopMaskShow(bool show) override;
  void TopMaskColor(Color color) override;
  void TopMaskShowWithDuration(float duration) override;
  void SubtitleShow(bool) override {}
  void SubtitleText(std::string_view) override {}

  void Init();
  /// Empty: the mask's fade moves on in `FixedUpdate`.
  void Update(float) {}
  void FixedUpdate(float deltaTime);
  void Release();
  Handle<Camera> UICamera() const { return _uiCamera; }
  Handle<TextureImage> TopMask() const { return _topMask; }
  bool IsFading() const { return _timer.IsNotExceed(); }

 private:
  Handle<Camera> _uiCamera;
  Handle<Transform> _uiRootTrans;
  Handle<TextureImage> _topMask;
  int32_t _layerUI = 0;
  int32_t _layerNothing = 0;
  /// Whether this proxy has set the UI camera's mask to nothing, so that a repeated `Init` keeps the saved one.
  bool _uiHidden = false;
  Timer _timer{1};
};

/// Answers fixed values: the cutscene's sound goes through the audio engine.
class ClientCinemaAudioMngrProxy final : public Object, public IAudioMngrProxy {
 public:
  bool MusicMute() const override { return false; }
  float MusicVolume() const override { return 0; }
  bool SoundMute() const override { return false; }
  float SoundVolume() const override { return 0; }
  void AddAudioSource(IAudioSource&) override {}
  void DelAudioSource(IAudioSource&) override {}
};

/// The game as the cutscene library sees it. The switches leave the game as the library finds it.
class ClientCinemaProxy final : public Object, public IClientProxy {
 public:
  ClientCinemaProxy();

  void CameraEnable(bool) override {}
  void LightEnable(bool) override {}
  void FogEnable(bool) override {}
  void AmbientEnable(bool) override {}
  void ShadowEnable(bool) override {}
  void SoundBgEnable(bool) override {}
  void OtherEnable(bool) override {}
  void MemoryClear() override {}
  Ref<IUIProxy> uiProxy() override;
  Ref<IResLoader> resLoader() override;
  Ref<IAudioMngrProxy> audioPorxy() override;
  /// The quality level, and 0 for a negative one.
  int actorLoadLevel() const override;

  Ref<plugins::IActorProxy> actorProxy() const;
  const Ref<ClientCinemaUIProxy>& UIProxy() const { return _uiProxy; }
  const Ref<ClientCinemaResLoader>& ResLoader() const { return _resLoader; }
  const Ref<ClientActorProxy>& ActorProxy() const { return _actorProxy; }

  void Init();
  void Update(float deltaTime);
  void FixedUpdate(float deltaTime);
  void Release();
  void AllowCacheCinemaRes(bool allow);
  void LoadNeedCacheCinemaRes();

 private:
  Ref<ClientCinemaUIProxy> _uiProxy;
  Ref<ClientCinemaResLoader> _resLoader;
  Ref<ClientCinemaAudioMngrProxy> _audioPorxy;
  Ref<ClientActorProxy> _actorProxy;
};

void DescribeCinemaClientProxies(reflect::Registry& types);

}  // namespace quorvel::cinema
