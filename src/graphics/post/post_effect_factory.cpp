/*
 * Creates post effects by type name and keeps ended ones for reuse. One global state holds the
 * create functions, the list of type names and the cache. Create takes an effect out of the cache
 * or makes a new one; Destory puts it back or finalises it. An effect is therefore either in use
 * or cached, and ClearAll finalises what is cached.
 */
#include "graphics/post/post_effect_factory.h"

#include "engine/base/lifetime/global.h"
#include "engine/scene/engine.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/gfx_post_effect.h"

namespace quorvel {
namespace {

struct State {
  State() {
    Register<GFXPostEffect, UIBackgroundEffect, ScreenGray, DepthOfField, Vignetting, TiltShift, ScreenFade, RadialBlur,
             InvertColor, ColorTwitch, ColorCorrection, CharacterSceneBloom, ScreenDisturbance, Glow, ColorCorrectLerp,
             ColorCorrectBase, SimpleSharp, DesaturateEffect, VignettingDayTime>();
  }
  template <class... Effects>
  void Register() {
    (Add(std::string(Effects::EFFECT_TYPE), &Effects::FactoryCreate), ...);
  }
  void Add(const std::string& type, PostEffectFactory::CreateFun function) {
    createFuns.Set(type, std::move(function));
    typeIndex.push_back(type);
  }

  StringMap<PostEffectFactory::CreateFun> createFuns;
  std::vector<std::string> typeIndex;
  StringMap<Ref<PostEffect>> cache;
  std::vector<std::string> builtInNames;
};

}  // namespace

const StringMap<PostEffectFactory::CreateFun>& PostEffectFactory::CreateFuns() { return Global<State>().createFuns; }

void PostEffectFactory::AddCreateFun(const std::string& type, CreateFun function) {
  Global<State>().Add(type, std::move(function));
}

const std::vector<std::string>& PostEffectFactory::PostEffectTypeIndex() { return Global<State>().typeIndex; }

Ref<PostEffect> PostEffectFactory::Create(const std::string& name, const std::string& type) {
  // Take removes the entry, so the cache does not hand the same effect to two callers. `type` is
  // not compared with the cached effect.
  if (const std::optional<Ref<PostEffect>> cached = Global<State>().cache.Take(name)) return *cached;
  const CreateFun create = CreateFuns().GetOr(type);
  // The fallback passes `type`, the path of the asset, and drops `name`.
  return create ? create(name) : SingleMaterialPostEffect::FactoryCreate(type);
}

bool PostEffectFactory::Destory(const Ref<PostEffect>& effect, bool addToCache) {
  if (!effect) return false;
  if (addToCache && Engine::IsPlaying()) {
    // Filed under the name that the effect reports. Effects made from assets all report
    // "@PostEffect", so caching a second one finalises the first.
    const Ref<PostEffect> displaced = std::exchange(Global<State>().cache[effect->EffectName()], effect);
    // An effect that was already cached under its name displaces itself and must not be finalised.
    if (displaced && displaced != effect) displaced->Final();
  } else {
    effect->Final();
  }
  return true;
}

void PostEffectFactory::ClearAll() {
  // The cache is emptied before the first Final runs, and the loop works on the old contents.
  for (const auto& [name, effect] : std::exchange(Global<State>().cache, {})) effect->Final();
}

const std::vector<std::string>& PostEffectFactory::GetBuildInNames(bool rebuild) {
  State& state = Global<State>();
  // Types added through AddCreateFun are included too, but one added after the list was built
  // appears only on a rebuild.
  if (rebuild || state.builtInNames.empty()) state.builtInNames = state.createFuns.Keys();
  return state.builtInNames;
}

}  // namespace quorvel
