#pragma once

#include <unordered_map>

#include "actions/effects/gfx_components.h"
#include "engine/reflect/forward.h"
#include "foundation/helpers/layer_util.h"
#include "foundation/singleton.h"
#include "foundation/values/timer.h"
#include "world/models/model_hooks.h"
#include "world/nodes/node_pool.h"

namespace quorvel {

class GFXLoader;
class LineRendererController;
class ParticalSystemController;
class ParticleEmitter;
struct EmitOptions;

/// A pooled visual effect: it plays for its effective time, fades for its disappear time, then hides itself.
/// Times are in seconds, and negative means endless.
class GFX final : public ModelEffect {
 public:
  static constexpr int DEFAULT_GFX_LAYER = LayerUtil::LAYER_GFX;
  /// The operations that the template's components are told of.
  static constexpr std::string_view GFX_FUN_TICK = "Tick", GFX_FUN_DISPOSE = "Dispose", GFX_FUN_RECYCLE = "Recycle",
                                    GFX_FUN_UNLOAD = "Unload", GFX_FUN_RESET_PARTICLE = "ResetParticle",
                                    GFX_FUN_PLAY = "Play", GFX_FUN_STOP = "Stop", GFX_FUN_DISAPPERA = "Disappear",
                                    GFX_FUN_ONLOADED = "OnLoaded", GFX_FUN_RESUSE = "Reuse",
                                    GFX_FUN_SETVISIBLE = "SetVisible";

  float EffectiveTime() const { return EffectiveTimer.Total(); }
  void SetEffectiveTime(float seconds) override { EffectiveTimer.Redefine(seconds); }
  float DisappearTime() const { return DisappearTimer.Total(); }
  void SetDisappearTime(float seconds) { DisappearTimer.Redefine(seconds); }

  bool IsPlaying() const override { return _isPlaying; }
  /// Scripts may set the flag alone, without playing or stopping anything.
  void SetIsPlaying(bool playing) { _isPlaying = playing; }
  bool IsDisapper() const override { return !_isPlaying && DisappearTimer.IsExceed(); }
  /// Before it has loaded, the particles start with the load and `SFXEvent` is not posted.
  void Play() override;
  /// Live particles run out.
  void Stop();
  void Disappear();
  void ResetParticle();
  void Emit(const EmitOptions& emitParams, int count);
  void SetMaxParticles(int maxParticles);
  /// Its timers run on while it is hidden.
  void SetVisible(bool visible) override;
  void SetLineEnds(const Handle<Transform>& from, const Handle<Transform>& to) override;
  /// None unless the loaded template has a line.
  Ref<LineRendererController> GetLineRendererController() const { return _lineRendererController; }

  /// Tells the loader that shows it, through the manager, that its instance is ready.
  void AfterLoaded();
  const std::vector<Handle<GFXComponent>>& gfxComponents() const { return _gfxComponents; }

  /// A parameter for the template's scripts.
  void SetRuntimeData(std::string_view key, const reflect::Value& value) { _runTimeData->Set(key, value); }

  void Load(std::string_view path, uint32_t loadMask = 0) override;
  void Dispose() override;
  void Tick(float deltaTime) override;
  void Unload() override;
  void Recycle() override;
  void Reuse() override;

  /// For the scripts; nothing here reads it.
  float LoadPriority = 0;
  Timer EffectiveTimer{-1};
  Timer DisappearTimer{1};
  float GFXSpeed = 1;
  std::string SFXEvent;
  /// Runs once, after the next reset of the particles.
  Callback<void()> onResetParticle;

 private:
  void _OnLoaded() override;
  /// The components' operation of that name; an unknown name is warned of once for each component.
  void CallGFXComponentFunction(std::string_view name);
  void ClearTrails();
  void CollectComponents();
  template <class... Args>
  void Tell(void (GFXComponent::*operation)(Args...), Args... args);

  bool _isPlaying = false;
  bool _reusedAfterLoader = false;
  std::vector<Handle<GFXComponent>> _gfxComponents;
  std::shared_ptr<StringMap<reflect::Value>> _runTimeData = std::make_shared<StringMap<reflect::Value>>();
  Ref<LineRendererController> _lineRendererController;
  /// None unless the loaded template has particle systems.
  Ref<ParticalSystemController> _particalSystemController;
};

/// Hands out effects, and ticks those given to it until they have disappeared.
class GFXManager final : public Singleton<GFXManager> {
 public:
  /// An effect that its taker must tick or hand to `Manage`; none for an empty path.
  static Ref<GFX> CreateGFX(std::string_view path);
  /// Stops managing the effect and sends it back to its pool; nothing for none.
  static void DestroyGFX(Ref<GFX> gfx);
  /// Installs the loaders' hooks.
  GFXManager();

  /// Tells the loaders that the effect of a loader is ready, or that it is about to go back to the pool.
  void OnGFXAfterLoaded(GFX& gfx);
  /// Tells the loaders that the effect is about to go back to the pool.
  static void OnGFXBeforeRecyclel(GFX& gfx);
  /// Whether an effect that is still loading goes back to the pool.
  static void SetRecycleLoading(bool value) { _recycleLoadingGfx = value; }

  /// Ticks the effect until it has disappeared, then recycles it.
  void Manage(Ref<GFX> gfx) { _GFXs.push_back(std::move(gfx)); }
  /// Seconds. A failing effect is logged and the others still tick.
  void Tick(float deltaTime);
  /// Recycles every managed effect.
  void Release();

  /// The loaders' hooks: an effect that plays under the loader until released, known by its node's id (0 for none).
  static int32_t GFXLoaderCreate(std::string_view path, float disappearTime, GFXLoader& loader);
  /// These two stop the loader's effect, or let it fade; nothing for an unknown id.
  static void GFXLoaderStop(int32_t instanceID);
  static void GFXLoaderDisapper(int32_t instanceID);
  /// With `isOnDestroy`, the effect is hidden and the next tick recycles it.
  static void GFXLoaderDestory(int32_t instanceID, bool isOnDestroy);

  /// The effects made for loaders, by their nodes' ids. An entry stays when the manager recycles its effect, and
  /// is replaced when another loader receives the same node.
  static inline std::unordered_map<int32_t, Weak<GFX>> gfxLoaderDic;

 private:
  static void Recycle(GFX& gfx);
  static Ref<GFX> LoaderGFX(int32_t instanceID);
  static int32_t IdOf(GFX& gfx);
  static void Tell(GFX& gfx, Event<int32_t>& listeners);

  static inline bool _recycleLoadingGfx = true;
  /// An effect that is destroyed leaves an empty place until the end of the next tick.
  std::vector<Ref<GFX>> _GFXs = Reserved(64);
  /// Those that one tick recycles.
  std::vector<Ref<GFX>> _removeGFXs = Reserved(64);

  static std::vector<Ref<GFX>> Reserved(size_t capacity) {
    std::vector<Ref<GFX>> list;
    list.reserve(capacity);
    return list;
  }
};

class GFXPoolManager final : public NodePool {
 public:
  static GFXPoolManager& Instance() { return Global<GFXPoolManager>(); }

 private:
  /// A node whose resource holder is a new effect, each knowing the other.
  static Ref<Node> CreateGFXInner() { return ResBehavior::CreateInner<GFX>(); }
  Ref<Node> _Creator() override { return CreateGFXInner(); }
};

void DescribeGFX(reflect::Registry& types);

}  // namespace quorvel
