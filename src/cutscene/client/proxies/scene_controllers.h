#pragma once

#include <string>
#include <vector>

#include "cutscene/core/player/cinema_behaviour.h"
#include "engine/base/math/color.h"
#include "engine/base/math/geometry.h"
#include "engine/render/quality.h"
#include "engine/render/scene/atmosphere.h"

namespace quorvel {

class ClipPlayer;
class Light;
class Material;
class MotionClip;
namespace reflect {
class Registry;
}

namespace cinema {

/// The scene's ambient light, for a cutscene's member tracks. It keeps nothing: it reads and writes the scene's own
/// settings, so the last value written stays after the cutscene.
class CinemaAmbientController : public CinemaBehaviour {
 public:
  Color groundColor() const { return Atmosphere::Current().ambientGround; }
  void SetGroundColor(Color color) { Atmosphere::Current().ambientGround = color; }
  Color skyColor() const { return Atmosphere::Current().ambientSky; }
  void SetSkyColor(Color color) { Atmosphere::Current().ambientSky = color; }
  AmbientMode ambientMode() const { return Atmosphere::Current().ambientMode; }
  void SetAmbientMode(AmbientMode mode) { Atmosphere::Current().ambientMode = mode; }
};

/// The scene's fog, in the same way.
class CinemaFogController : public CinemaBehaviour {
 public:
  bool fogEnable() const { return Atmosphere::Current().fog; }
  void SetFogEnable(bool enable) { Atmosphere::Current().fog = enable; }
  Color fogColor() const { return Atmosphere::Current().fogColor; }
  void SetFogColor(Color color) { Atmosphere::Current().fogColor = color; }
  float fogDensity() const { return Atmosphere::Current().fogDensity; }
  void SetFogDensity(float density) { Atmosphere::Current().fogDensity = density; }
  float fogEndDist() const { return Atmosphere::Current().fogEnd; }
  void SetFogEndDist(float distance) { Atmosphere::Current().fogEnd = distance; }
  float fogBegDist() const { return Atmosphere::Current().fogStart; }
  void SetFogBegDist(float distance) { Atmosphere::Current().fogStart = distance; }
  FogMode fogMode() const { return Atmosphere::Current().fogMode; }
  void SetFogMode(FogMode mode) { Atmosphere::Current().fogMode = mode; }
};

/// The quality settings' shadow reach and projection, in the same way.
class CinemaShadowController : public CinemaBehaviour {
 public:
  float shadowDistance() const { return QualityStore::Current().shadowDistance; }
  void SetShadowDistance(float distance) { QualityStore::Current().shadowDistance = distance; }
  ShadowProjection shadowProjection() const {
    return static_cast<ShadowProjection>(QualityStore::Current().shadowProjection);
  }
  void SetShadowProjection(ShadowProjection projection) {
    QualityStore::Current().shadowProjection = static_cast<int>(projection);
  }
};

/// The game's subtitle line. Each value is kept, and handed to the game's UI when it has one.
class CinemaSubtitle : public CinemaBehaviour {
 public:
  bool show() const { return mShow; }
  void ShowSubTitle(bool show);
  const std::string& text() const { return mText; }
  void SetSubTitle(const std::string& text);

 private:
  bool mShow = false;
  std::string mText;
};

/// The game's main UI and the coloured mask over the screen, in the same way.
class CinemaUIController : public CinemaBehaviour {
 public:
  bool showMainUI() const { return mShowMainUI; }
  void ShowMainUI(bool show);
  bool blackScreen() const { return mBlackScreen; }
  void ShowTopMask(bool show);
  Color blackScreenColor() const { return mBlackScreenColor; }
  void SetTopMaskColor(Color color);

 private:
  bool mShowMainUI = false;
  bool mBlackScreen = false;
  Color mBlackScreenColor{0, 0, 0, 1};
};

/// Moves a value of its targets by `speed` a second, each frame, until it reaches the limit in that direction.
/// Enabling and disabling run `InitEngineObject` and `FiniEngineObject` in place of the command and event steps.
class BaseProgress : public CinemaBehaviour {
 public:
  float speed = 0;
  float limitMax = 1;
  float limitMin = 0;

 protected:
  virtual void InitEngineObject() {}
  virtual void FiniEngineObject() {}
  virtual void OnUpdate() {}

  void OnEnable() override { InitEngineObject(); }
  void OnDisable() override { FiniEngineObject(); }

  /// Whether a value may move on; the next value is `value + dt * speed`.
  bool MayStep(float value) const { return !((speed < 0 && value <= limitMin) || (speed > 0 && value >= limitMax)); }

 private:
  void OnFrame() override;
};

/// Scrolls the main texture of the additive particle materials under it upwards, within the limits.
class UVProgress : public CinemaBehaviour {
 public:
  static constexpr std::string_view kShaderName = "Custom/Particles/Additive";

  float speed = 0;
  float limitMax = 1;
  float limitMin = 0;

  const std::vector<Ref<Material>>& Materials() const { return _materials; }

 private:
  void OnInternalInit() override;
  void OnInternalFini() override;
  void OnFrame() override;

  std::vector<Ref<Material>> _materials;
};

/// Collects, when bound, the own material instances under it whose shader is `shaderName`, and destroys them when it
/// is.
class MaterialProgress : public BaseProgress {
 public:
  virtual std::string_view shaderName() const { return {}; }
  const std::vector<Ref<Material>>& Materials() const { return _materials; }

 protected:
  void OnInternalInit() override;
  void OnInternalFini() override;

  std::vector<Ref<Material>> _materials;
};

/// Advances the "_Progress" of rune materials, which stays within 0 to 1.
class ParticleProgress : public MaterialProgress {
 public:
  std::string_view shaderName() const override { return "Custom/Special/Rune"; }

 protected:
  void OnUpdate() override;
};

/// Collects the active `T` components under it each time it is enabled, and lets go of them when it is disabled.
template <class T>
class ComponentProgress : public BaseProgress {
 public:
  const std::vector<Handle<T>>& Targets() const { return _targets; }

 protected:
  void InitEngineObject() override;
  void FiniEngineObject() override { _targets.clear(); }

  std::vector<Handle<T>> _targets;
};

/// Grows the range of the lights under it; the range is not held to the limits.
class LightProgress : public ComponentProgress<Light> {
 protected:
  void OnUpdate() override;
};

/// Cross-fades to a clip of the object's clip player a set time after the cutscene raises the event named after the
/// object and the clip.
class AnimationArray : public CinemaBehaviour {
 public:
  struct AnimData {
    float delaySecond = 0;
    Ref<MotionClip> animClip;
    float fadeSecond = 0;
    /// Queue behind the clips that play instead of fading at once.
    bool waitFinished = false;
  };

  std::vector<AnimData> animationList;

  /// Object name, "_", clip name.
  std::string EventName(const AnimData& entry) const;

 private:
  void OnInternalInit() override;
  void OnInternalFini() override;
  void OnEvtReg() override;
  void OnEvtUnreg() override;
  void OnFrame() override;

  float mStart = 0;
  int mAnimIdx = -1;
  Handle<ClipPlayer> mAnimation;
};

/// A model that the player presses on: pressing jumps the cutscene to "doudong", leaving or letting go of it to
/// "songshou", and letting go after the cutscene's "drawable" event raises "TakeTheCard".
class ProcessModel : public CinemaBehaviour {
 public:
  static constexpr float kTouchReach = 300;

  void GotoTag(const std::string& tag);
  void CheckGotoShake(const Ray& ray);
  void CheckGotoDraw(const Ray& ray);
  void CheckGotoBreak(const Ray& ray);
  bool CheckTouchMesh(const Ray& ray) const;
  void GotoBreak();
  void OnDrawable() { mDrawable = true; }
  bool Drawable() const { return mDrawable; }

  virtual void GotoDouDong() { GotoTag("doudong"); }
  virtual void GotoSongShou() { GotoTag("songshou"); }

 protected:
  void OnEvtReg() override;
  void OnEvtUnreg() override;

 private:
  void OnFrame() override;
  bool RayFrom(Vec2 point, Ray& ray) const;

  bool mDrawable = false;
};

/// The same with the tags "doudong_more" and "songshou_more".
class ProcessModelMore : public ProcessModel {
 public:
  void GotoDouDong() override { GotoTag("doudong_more"); }
  void GotoSongShou() override { GotoTag("songshou_more"); }
};

void DescribeCinemaSceneControllers(reflect::Registry& types);

}  // namespace cinema
}  // namespace quorvel
