#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/reflect/forward.h"

namespace quorvel {

class CharacterSceneBloom;
class ColorCorrectBase;
class ColorCorrectLerp;
class DepthOfField;
class DesaturateEffect;
class PostEffect;
class RenderTexture;
class ScreenDisturbance;
class SimpleSharp;

/// The post effects of one camera. They are begun and ended by name and counted, so that users can share one.
class PostEffectQueue2 final : public Object {
 public:
  using Effects = std::vector<Ref<PostEffect>>;

  /// Begins the bloom, the two colour gradings and the desaturation.
  void Init();
  /// Finalises what the chain still holds, and everything in the factory's cache.
  void Release();

  /// None for an empty name.
  Ref<PostEffect> BeginEffect(const std::string& name, const std::string& type);
  Ref<PostEffect> GetEffect(std::string_view name) const;
  /// With its last user the effect goes to the factory's cache. One that the chain does not hold is ignored.
  void EndEffect(Ref<PostEffect> effect);
  void EndEffect(std::string_view name) { EndEffect(GetEffect(name)); }
  /// Loads the effect's material ahead of its use.
  void PreloadEffect(const std::string& name, const std::string& type);
  /// Holds one reference at most.
  void EnableScreenGray(bool enable);

  /// A built-in effect under its own name.
  template <class T>
  Ref<T> BeginEffect() {
    const std::string name(T::EFFECT_TYPE);
    return BeginEffect(name, name).template As<T>();
  }
  template <class T>
  Ref<T> GetEffect() const {
    return GetEffect(T::EFFECT_TYPE).template As<T>();
  }

  const Effects& AllEffects() const { return _allEffects; }
  /// What is drawn, in order, as of the last `DoPreRender`.
  const Effects& ActiveEffects() const { return _activeEffects; }
  void SetDirty() { _isDirty = true; }
  /// Rebuilds the active list, and answers whether an effect is still waiting to be able to draw.
  bool CheckActiveEffect();

  void Tick(float deltaTime);
  void DoPreRender();
  /// Uses at most two temporaries, of which `spare`, if given, is one. No `destination` is the screen.
  void DoRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination,
                     const Ref<RenderTexture>& spare);

  bool Enable = true;
  /// `Init` fills these four.
  Ref<CharacterSceneBloom> PostBloom;
  Ref<DesaturateEffect> Desaturate;
  Ref<ColorCorrectLerp> LutLerp;
  Ref<ColorCorrectBase> LutBase;
  /// The owner may fill these; `Release` ends them.
  Ref<ScreenDisturbance> ScreenDis;
  Ref<DepthOfField> DoF;
  Ref<SimpleSharp> Sharp;

 private:
  Effects _allEffects;
  Effects _activeEffects;
  int _lastQuality = 0;
  bool _isDirty = false;
};

void DescribePostEffectQueue(reflect::Registry& types);

}  // namespace quorvel
