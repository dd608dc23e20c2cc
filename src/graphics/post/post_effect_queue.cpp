/*
 * Runs a camera's chain of post effects. BeginEffect and EndEffect count the users of each effect
 * in `_allEffects`; DoPreRender picks from these the ones that can draw now, and DoRenderImage
 * passes the picture through them in order. `_isDirty` links the two lists: a change to the first
 * sets it, and the next DoPreRender rebuilds the second. DoPreRender therefore has to run before
 * DoRenderImage in a frame. Ended effects go to the factory's cache, which Release empties.
 */
#include "graphics/post/post_effect_queue.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/shader.h"
#include "engine/render/draw.h"
#include "engine/scene/engine.h"
#include "graphics/game_quality_setting.h"
#include "graphics/post/blur_effects.h"
#include "graphics/post/color_effects.h"
#include "graphics/post/post_effect_factory.h"

namespace quorvel {
namespace {

constexpr std::string_view TEMP_RTB = "@TempRT_B";
constexpr TargetFormat tempRTFormat = TargetFormat::Rgb565;
/// The effects' shaders dither by it, so that the few colours of the temporaries do not show as bands.
const PropertyId kPostDither("_G_PostDither");

float DitherFor(const Ref<RenderTexture>& target) {
  // Rgb565 has five bits for red and for blue, which gives 32 levels, hence 1/32 or 0.03125. The
  // screen, passed as none, gets no dither.
  return target && target->Format() == TargetFormat::Rgb565 ? 1 / 32.0f : 0;
}

void SortEffects(PostEffectQueue2::Effects& effects) {
  // Stable, so effects with equal places keep the order they had. INDEX_700 and INDEX_800 both
  // start as 80, so such ties do occur.
  std::ranges::stable_sort(effects,
                           [](const auto& a, const auto& b) { return PostEffect::Sort(a.Get(), b.Get()) < 0; });
}

Ref<RenderTexture> CreateTempRT(int width, int height) {
  Ref<RenderTexture> texture = RenderTexture::Borrow(width, height, 0, tempRTFormat);
  texture->SetFilter(TextureFilter::Point);
  texture->SetName(TEMP_RTB);
  return texture;
}

}  // namespace

void PostEffectQueue2::Init() {
  // Cleared before the effects begin, because beginning a new one sets it again, and the first
  // DoPreRender needs it set to build the active list.
  _isDirty = false;
  _lastQuality = GameQualitySetting::PostEffect();
  PostBloom = BeginEffect<CharacterSceneBloom>();
  LutLerp = BeginEffect<ColorCorrectLerp>();
  Desaturate = BeginEffect<DesaturateEffect>();
  LutBase = BeginEffect<ColorCorrectBase>();
}

void PostEffectQueue2::Release() {
  // Each field is emptied as its effect is ended. A field that was never filled passes null, which
  // EndEffect ignores.
  EndEffect(std::exchange(Sharp, nullptr));
  EndEffect(std::exchange(DoF, nullptr));
  EndEffect(std::exchange(LutLerp, nullptr));
  EndEffect(std::exchange(ScreenDis, nullptr));
  EndEffect(std::exchange(PostBloom, nullptr));
  // Whatever is still begun is finalised here without caching, regardless of its `refCount`.
  for (const Ref<PostEffect>& effect : std::exchange(_allEffects, {})) {
    if (Engine::IsEditor()) Log::Warning("PostEffect 未被销毁 {0} ", effect->EffectName());
    PostEffectFactory::Destory(effect, false);
  }
  _activeEffects.clear();
  // Comes last because the EndEffect calls above may have just cached their effects. The cache is
  // global, so effects ended by another queue are finalised as well.
  PostEffectFactory::ClearAll();
}

Ref<PostEffect> PostEffectQueue2::BeginEffect(const std::string& name, const std::string& type) {
  if (name.empty()) return nullptr;
  // The search compares the name that an effect reports, not the one it was begun with. An effect
  // made from an asset reports "@PostEffect", so beginning its path again makes another one. When
  // an effect is found, `type` is ignored.
  Ref<PostEffect> effect = GetEffect(name);
  if (effect) {
    ++effect->refCount;
  } else if ((effect = PostEffectFactory::Create(name, type))) {
    _allEffects.push_back(effect);
    ++effect->refCount;
    _isDirty = true;
    effect->Begin();
  }
  // Also runs for an effect that was already present, because indices can change between calls.
  SortEffects(_allEffects);
  return effect;
}

Ref<PostEffect> PostEffectQueue2::GetEffect(std::string_view name) const {
  const auto found =
      std::ranges::find_if(_allEffects, [&](const auto& effect) { return effect->EffectName() == name; });
  return name.empty() || found == _allEffects.end() ? nullptr : *found;
}

// Taken by value: the caller's reference could be an element of `_allEffects`, which the erase
// below moves or removes.
void PostEffectQueue2::EndEffect(Ref<PostEffect> effect) {
  // The membership test comes first, so null or a foreign effect returns before its count is
  // touched. The count drops in every other case: 2 becomes 1 and returns, while 1 becomes 0 and
  // goes on to end the effect.
  if (std::ranges::find(_allEffects, effect) == _allEffects.end() || effect->refCount-- != 1) return;
  effect->End();
  PostEffectFactory::Destory(effect, true);
  std::erase(_allEffects, effect);
  _isDirty = true;
}

void PostEffectQueue2::PreloadEffect(const std::string& name, const std::string& type) {
  // Creating the effect requests its material, and caching it lets a later BeginEffect pick it up.
  // Outside play mode it is finalised at once instead.
  PostEffectFactory::Destory(PostEffectFactory::Create(name, type), true);
}

void PostEffectQueue2::EnableScreenGray(bool enable) {
  const Ref<ScreenGray> gray = GetEffect<ScreenGray>();
  if (!enable) {
    // When there is no gray effect this passes null, which does nothing. Enabling twice adds no
    // second count, so one disable undoes it.
    EndEffect(gray);
  } else if (!gray) {
    BeginEffect<ScreenGray>();
  }
}

bool PostEffectQueue2::CheckActiveEffect() {
  _activeEffects.clear();
  bool isWaiting = false;
  for (const Ref<PostEffect>& effect : _allEffects) {
    // Does not count as waiting, because DoPreRender rebuilds the list anyway when the quality
    // level changes.
    if (!effect->QualityOk()) continue;
    if (!effect->CheckSupport()) {
      // The rebuild repeats on the next frame. While an exclusive effect is still loading, the
      // queued ones are drawn, and it replaces them once it is ready.
      isWaiting = true;
    } else if (effect->SortType() == EffectSortType::Exclusive) {
      // Replaces whatever was collected so far, and the break leaves this effect alone in the
      // list.
      _activeEffects.assign(1, effect);
      break;
    } else {
      _activeEffects.push_back(effect);
    }
  }
  // `_allEffects` was last sorted when an effect was begun, and an asset that has loaded since may
  // have changed its effect's index.
  SortEffects(_activeEffects);
  return isWaiting;
}

void PostEffectQueue2::Tick(float deltaTime) {
  // Covers inactive effects too, so their clocks run on while they wait for a material.
  for (const Ref<PostEffect>& effect : _allEffects) effect->Tick(deltaTime);
}

void PostEffectQueue2::DoPreRender() {
  const int quality = GameQualitySetting::PostEffect();
  // The exchange stands first so that it runs even when `_isDirty` is set; the other way round,
  // `_lastQuality` would stay old and cause a second rebuild.
  if (std::exchange(_lastQuality, quality) != quality || _isDirty) _isDirty = CheckActiveEffect();
  for (const Ref<PostEffect>& effect : _activeEffects) effect->OnPreRender();
}

void PostEffectQueue2::DoRenderImage(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination,
                                     const Ref<RenderTexture>& spare) {
  if (_activeEffects.empty() || !Enable) return Draw::Blit(source, destination);
  // `read` holds the latest picture and `write` the next target. `unusedSpare` is a separate copy,
  // so that `spare` can still be compared when the textures are given back.
  Ref<RenderTexture> read, write, unusedSpare = spare;
  // Runs on leaving the function, with the final values of both. The spare belongs to the caller
  // and is not given back.
  const ScopeExit giveBack([&] {
    if (read != spare) RenderTexture::GiveBack(read);
    if (write != spare) RenderTexture::GiveBack(write);
  });
  // Covers all but the last effect, which draws straight into the destination. With three effects,
  // the first writes to the spare, the second reads it and writes to a borrowed texture, and the
  // third reads that one. With more, the two textures take turns.
  for (size_t i = 0; i + 1 < _activeEffects.size(); ++i) {
    if (!write)
      write = unusedSpare ? std::exchange(unusedSpare, nullptr) : CreateTempRT(source->Width(), source->Height());
    Shader::Globals().SetFloat(kPostDither, DitherFor(write));
    // An effect that answers false causes no swap, so the next one reads the same picture and
    // reuses the same target.
    if (_activeEffects[i]->OnRenderImage(read ? read : source, write)) std::swap(read, write);
  }
  const Ref<RenderTexture>& picture = read ? read : source;
  Shader::Globals().SetFloat(kPostDither, DitherFor(destination));
  // If the last effect does not draw, the picture is copied, so the destination is still filled.
  if (!_activeEffects.back()->OnRenderImage(picture, destination)) Draw::Blit(picture, destination);
}

void DescribePostEffectQueue(reflect::Registry& types) {
  using Queue = PostEffectQueue2;
  // The effect fields are read-only to scripts, so a script cannot replace a reference that
  // Release has to end.
  types.Class<Queue>("PostEffectQueue2")
      .Constructor<>()
      .Field("Enable", &Queue::Enable)
      .Field("PostBloom", &Queue::PostBloom, reflect::kReadOnly)
      .Field("Desaturate", &Queue::Desaturate, reflect::kReadOnly)
      .Field("LutLerp", &Queue::LutLerp, reflect::kReadOnly)
      .Field("LutBase", &Queue::LutBase, reflect::kReadOnly)
      .Field("ScreenDis", &Queue::ScreenDis, reflect::kReadOnly)
      .Field("DoF", &Queue::DoF, reflect::kReadOnly)
      .Field("Sharp", &Queue::Sharp, reflect::kReadOnly)
      .Property("AllEffects", [](Queue& self) { return self.AllEffects(); })
      .Property("ActiveEffects", [](Queue& self) { return self.ActiveEffects(); })
      .Method("Init", &Queue::Init)
      .Method("Release", &Queue::Release)
      .Method("BeginEffect", [](Queue& self, const std::string& name,
                                const std::string& type) { return self.BeginEffect(name, type); })
      .Method("GetEffect", [](Queue& self, std::string_view name) { return self.GetEffect(name); })
      // No effect is filed under a code, but scripts ask.
      .Method("GetBuildInEffect", [](Queue&, int) { return Ref<PostEffect>(); })
      .Method("EndEffect", reflect::Overload<Ref<PostEffect>>(&Queue::EndEffect))
      .Method("EndEffect", reflect::Overload<std::string_view>(&Queue::EndEffect))
      .Method("PreloadEffect", &Queue::PreloadEffect)
      .Method("EnableScreenGray", &Queue::EnableScreenGray)
      .Method("SetDirty", &Queue::SetDirty)
      .Method("Tick", &Queue::Tick)
      .Method("DoPreRender", &Queue::DoPreRender)
      .Method("DoRenderImage", &Queue::DoRenderImage);
}

}  // namespace quorvel
