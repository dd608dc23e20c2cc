/*
 * Plays two logos one after the other, and separately frees the splash screen's assets once the
 * client has initialised. The logo player is a small state machine stepped by `OnFrame`, while the
 * unloader waits for the client's event. Both end by destroying their own scene object.
 */
#include "app/splash.h"

#include "app/client.h"
#include "engine/assets/asset_store.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/widgets/canvas/canvas.h"
#include "foundation/instance_creator.h"

namespace quorvel {

// Shows the first logo at once, without waiting for the first `OnFrame`.
void MBPlayGameLogo::OnCreate() { GlaivenLogo->SetActive(true); }

void MBPlayGameLogo::OnFrame() {
  FitToScreen();
  _timer += Time::Delta();
  // `E_FINISH` is set at the end of one frame and acted on in the next. The logos take 2.82 and
  // then 4.5 seconds, so the object goes after about 7.3.
  if (_state == E_FINISH) return InstanceCreator::Destroy(GetSceneObject());

  const bool isFirst = _state == E_PLAY_GLAIVEN;
  GlaivenLogo->SetActive(isFirst);
  MorvantLogo->SetActive(!isFirst);
  if (_timer < (isFirst ? GLAIVEN_LOGO_TIMER : MORVANT_LOGO_TIMER)) return;
  _timer = 0;
  _state = isFirst ? E_PLAY_MORVANT : E_FINISH;
}

void MBPlayGameLogo::FitToScreen() {
  // A 16:9 picture (1.78) on a 20:9 screen (2.22) is the narrower shape, so `matchHeight` becomes
  // 0 and the width decides.
  const float shape = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
  scaler->matchHeight = shape < Screen::Size().x / Screen::Size().y ? 0 : 1;
}

void UnloadSplashResources::OnFirstFrame() {
  Client::Instance().OnClientInit.Add(this, &UnloadSplashResources::Unload);
}

// Takes the listener back, so that the client's event cannot call a destroyed component.
void UnloadSplashResources::OnDestroy() {
  Client::Instance().OnClientInit.Remove(this, &UnloadSplashResources::Unload);
}

void UnloadSplashResources::Unload() {
  // Empty entries are allowed. Each reference is dropped after its unload, so this component does
  // not keep the asset.
  for (Ref<Asset>& asset : unloadObjects) {
    if (asset) AssetStore::UnloadAsset(*asset);
    asset = nullptr;
  }
  InstanceCreator::Destroy(GetSceneObject());
}

void DescribeSplash(reflect::Registry& types) {
  // The registered names are not all the members' names: `scaler` goes by "CanvasScaler" and
  // `texture` by "Texture".
  types.Class<MBPlayGameLogo, Component>("MBPlayGameLogo")
      .Field("MorvantLogo", &MBPlayGameLogo::MorvantLogo)
      .Field("GlaivenLogo", &MBPlayGameLogo::GlaivenLogo)
      .Field("CanvasScaler", &MBPlayGameLogo::scaler)
      .Field("Texture", &MBPlayGameLogo::texture);
  types.Class<UnloadSplashResources, Component>("UnloadSplashResources")
      .Field("unloadObjects", &UnloadSplashResources::unloadObjects);
}

}  // namespace quorvel
