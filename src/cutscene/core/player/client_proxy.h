#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/color.h"

namespace quorvel {
class EngineObject;
class Renderer;
class SceneObject;
}  // namespace quorvel

namespace quorvel::cinema {

// What the game implements for cutscenes. The core reaches it in no other way.

/// A handle on a loaded asset.
class IRes {
 public:
  virtual ~IRes() = default;
  virtual std::string path() const = 0;
  virtual bool isValid() const = 0;
  /// For a cutscene file, a `TextAsset`.
  virtual Ref<EngineObject> asset() const = 0;
};

class IResLoader {
 public:
  using Loaded = Callback<void(const Ref<IRes>&)>;
  using AllLoaded = Callback<void(const std::vector<Ref<IRes>>&)>;

  virtual ~IResLoader() = default;
  /// None when it refuses. Otherwise it calls back once, perhaps before it returns, and then drops the callback.
  virtual Ref<IRes> LoadAsync(const std::string& path, Loaded callback) = 0;
  virtual std::vector<Ref<IRes>> LoadAsync(std::span<const std::string> paths, AllLoaded callback) = 0;
  virtual void Unload(const Ref<IRes>& res) = 0;
  virtual std::vector<Handle<Renderer>> FindInstanceRenderers(SceneObject& instance) = 0;
};

class IUIProxy {
 public:
  virtual ~IUIProxy() = default;
  virtual void MainUIShow(bool show) = 0;
  /// The mask covers the whole screen, above everything.
  virtual void TopMaskShow(bool show) = 0;
  virtual void TopMaskColor(Color color) = 0;
  virtual void TopMaskShowWithDuration(float duration) = 0;
  virtual void SubtitleShow(bool show) = 0;
  virtual void SubtitleText(std::string_view text) = 0;
};

class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  virtual void OnAudioMute(bool mute) = 0;
  virtual void OnAudioVolume(float volume) = 0;
  virtual void OnAudioPitch(float pitch) = 0;
};

class IAudioMngrProxy {
 public:
  virtual ~IAudioMngrProxy() = default;
  virtual bool MusicMute() const = 0;
  virtual float MusicVolume() const = 0;
  virtual bool SoundMute() const = 0;
  virtual float SoundVolume() const = 0;
  virtual void AddAudioSource(IAudioSource& audioSrc) = 0;
  virtual void DelAudioSource(IAudioSource& audioSrc) = 0;
};

/// The switches come in pairs: off when play starts, on when it ends.
class IClientProxy {
 public:
  virtual ~IClientProxy() = default;
  virtual void CameraEnable(bool enable) = 0;
  virtual void LightEnable(bool enable) = 0;
  virtual void FogEnable(bool enable) = 0;
  virtual void AmbientEnable(bool enable) = 0;
  virtual void ShadowEnable(bool enable) = 0;
  virtual void SoundBgEnable(bool enable) = 0;
  virtual void OtherEnable(bool enable) = 0;
  /// The content has just been destroyed behind the black mask.
  virtual void MemoryClear() = 0;
  /// None leaves out the fades.
  virtual Ref<IUIProxy> uiProxy() = 0;
  virtual Ref<IResLoader> resLoader() = 0;
  virtual Ref<IAudioMngrProxy> audioPorxy() = 0;
  /// Actors of a higher level are not loaded.
  virtual int actorLoadLevel() const = 0;
};

/// The proxy that all cutscenes share; none until the game sets it.
Ref<IClientProxy>& InstalledClient();
Ref<IResLoader> InstalledLoader();
/// Hands `res` back to the installed loader. Ignores none.
void ReleaseRes(const Ref<IRes>& res);
/// Logs that no loader is installed, and answers the text for a load result.
std::string ReportMissingLoader();

}  // namespace quorvel::cinema
