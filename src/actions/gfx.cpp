/*
 * Runs one effect through its life and manages the set of them. A `GFX` loads, plays, stops, fades
 * and disappears, passing these stages on to its particle and line controllers and to the
 * template's scripts. `GFXManager` takes effects from the pool, ticks those in `_GFXs`, and
 * recycles them once they have disappeared. It also serves the loaders: it fills their static
 * hooks, maps ids to effects in `gfxLoaderDic`, and raises their events when an effect has loaded
 * or is about to be recycled.
 */
#include "actions/gfx.h"

#include "actions/effects/gfx_loader.h"
#include "actions/effects/line_renderer_controller.h"
#include "actions/effects/particle_control.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "world/nodes/node_manifest.h"
#include "world/nodes/trail_renderer_controller.h"

namespace quorvel {

template <class... Args>
void GFX::Tell(void (GFXComponent::*operation)(Args...), Args... args) {
  // Indexes and rereads the size, since a script may cause the list to change while it runs. Each
  // call has its own guard, so one failing script does not silence the rest.
  for (size_t i = 0; i < _gfxComponents.size(); ++i) {
    if (GFXComponent* component = _gfxComponents[i].Get()) Guarded([&] { (component->*operation)(args...); });
  }
}

void GFX::CallGFXComponentFunction(std::string_view name) {
  using Operation = void (GFXComponent::*)();
  static const std::pair<std::string_view, Operation> kOperations[] = {
      {GFX_FUN_RECYCLE, &GFXComponent::Recycle},
      {GFX_FUN_PLAY, &GFXComponent::Play},
      {GFX_FUN_ONLOADED, &GFXComponent::OnLoaded},
      {GFX_FUN_STOP, &GFXComponent::Stop},
      {GFX_FUN_DISAPPERA, &GFXComponent::Disappear},
      {GFX_FUN_UNLOAD, &GFXComponent::Unload},
      {GFX_FUN_RESET_PARTICLE, &GFXComponent::ResetParticle},
      {GFX_FUN_DISPOSE, &GFXComponent::Dispose},
      {GFX_FUN_RESUSE, &GFXComponent::Reuse}};
  // `Tick` and `SetVisible` are not in the table, as they take an argument; they go through `Tell`
  // directly.
  const auto found = std::ranges::find(kOperations, name, &std::pair<std::string_view, Operation>::first);
  if (found != std::end(kOperations)) return Tell(found->second);
  for (size_t i = 0; i < _gfxComponents.size(); ++i) {
    if (_gfxComponents[i]) Console::Warning::WriteLine("IGFX Not Have {0}", name);
  }
}

void GFX::CollectComponents() {
  _gfxComponents.clear();
  const auto* listed = Manifest ? Manifest->GetNodeCompnents(&reflect::TypeOf<GFXComponent>()) : nullptr;
  if (!listed) return;
  for (const Handle<Component>& component : *listed) {
    if (const auto script = component.As<GFXComponent>())
      _gfxComponents.emplace_back(script)->runTimeData = _runTimeData;
  }
}

void GFX::Load(std::string_view path, uint32_t loadMask) {
  ResBehavior::Load(path, loadMask);
  // An effect from the pool is loaded at this point and is announced at the next `Tick`; otherwise
  // `_OnLoaded` sets the flag later.
  _reusedAfterLoader = IsLoaded();
}

void GFX::Dispose() {
  ResBehavior::Dispose();
  CallGFXComponentFunction(GFX_FUN_DISPOSE);
}

void GFX::ClearTrails() {
  if (trailRendererController) trailRendererController->Clear();
}

void GFX::_OnLoaded() {
  Guarded([&] {
    ResBehavior::_OnLoaded();
    if (!Manifest) {
      Console::Error::WriteLine("{0}NEED A NodeManifest!!", _path);
    } else {
      if (!Manifest->particleSystems.empty())
        _particalSystemController = MakeRef<ParticalSystemController>(Manifest->particleSystems);
      if (Manifest->lineRenderer) _lineRendererController = MakeRef<LineRendererController>(Manifest->lineRenderer);
    }
    // The order matters: `ResetParticle` starts the particles, tells the scripts and runs work
    // waiting in `onResetParticle`, so the controllers and the script list have to exist by then.
    CollectComponents();
    ResetParticle();
    CallGFXComponentFunction(GFX_FUN_ONLOADED);
    _reusedAfterLoader = true;
  });
}

void GFX::Play() {
  Guarded([&] {
    _isPlaying = true;
    SetActive(true);
    EffectiveTimer.Reset();
    DisappearTimer.Reset();
    // Before loading, a play leaves its mark in the flag and timers; `_OnLoaded` starts the
    // particles later, and the scripts hear `ResetParticle` instead of `Play`.
    if (!IsLoaded()) return;
    if (_particalSystemController) _particalSystemController->Play(GFXSpeed);
    ClearTrails();
    if (!SFXEvent.empty()) PlaySFX(SFXEvent);
    CallGFXComponentFunction(GFX_FUN_PLAY);
  });
}

void GFX::Stop() {
  Guarded([&] {
    _isPlaying = false;
    EffectiveTimer.Reset();
    DisappearTimer.Reset();
    if (IsLoaded()) {
      if (_particalSystemController) _particalSystemController->Stop();
      if (!SFXEvent.empty() && IsSFXEnable()) StopSFX();
      if (_lineRendererController) _lineRendererController->Stop();
    }
    CallGFXComponentFunction(GFX_FUN_STOP);
  });
}

void GFX::Disappear() {
  Guarded([&] {
    _isPlaying = false;
    EffectiveTimer.Reset();
    // Marks the fade as over rather than starting it, which also serves a caller that skips
    // `Stop`.
    DisappearTimer.Exceed();
    if (_particalSystemController) _particalSystemController->Stop();
    ClearTrails();
    SetActive(false);
    CallGFXComponentFunction(GFX_FUN_DISAPPERA);
  });
}

void GFX::ResetParticle() {
  Guarded([&] {
    if (_particalSystemController) _particalSystemController->ResetParticle(GFXSpeed);
    CallGFXComponentFunction(GFX_FUN_RESET_PARTICLE);
  });
  // The slot is emptied before the call, so the work runs once and may install a successor. It
  // stands outside the guard, so its failure reaches the caller.
  if (const auto told = std::exchange(onResetParticle, nullptr)) told();
}

void GFX::Emit(const EmitOptions& emitParams, int count) {
  Guarded([&] {
    SetActive(true);
    if (IsLoaded() && _particalSystemController) _particalSystemController->Emit(emitParams, count);
  });
}

void GFX::SetMaxParticles(int maxParticles) {
  Guarded([&] {
    if (_particalSystemController) _particalSystemController->SetMaxParticles(maxParticles);
  });
}

void GFX::SetVisible(bool visible) {
  Guarded([&] {
    if (_particalSystemController) _particalSystemController->SetActive(visible);
    if (_lineRendererController && _lineRendererController->Render())
      _lineRendererController->Render()->SetEnabled(visible);
    Tell(&GFXComponent::SetVisible, visible);
  });
}

void GFX::SetLineEnds(const Handle<Transform>& from, const Handle<Transform>& to) {
  // `Stop` makes the line forget both transforms, so the ends must be set again for it to follow
  // them in a later play.
  if (_lineRendererController) _lineRendererController->SetPointTransforms(std::vector{from, to});
}

void GFX::AfterLoaded() { GFXManager::Instance().OnGFXAfterLoaded(*this); }

void GFX::Tick(float deltaTime) {
  ResBehavior::Tick(deltaTime);
  if (std::exchange(_reusedAfterLoader, false)) AfterLoaded();
  // One branch runs per tick: with an effective time of 2 and a disappear time of 1, the effect
  // stops about 2 seconds after `Play` and hides about 1 second after that. The line follows its
  // transforms in the last branch, so only while playing.
  if (!_isPlaying) {
    if (DisappearTimer.Increase(deltaTime)) Disappear();
  } else if (EffectiveTimer.Increase(deltaTime)) {
    Stop();
  } else if (_lineRendererController) {
    _lineRendererController->Tick(deltaTime);
  }
  Tell(&GFXComponent::Tick, deltaTime);
}

void GFX::Unload() {
  // Comes first, since it stops the particles through the controller that is dropped next.
  Disappear();
  _lineRendererController = nullptr;
  _particalSystemController = nullptr;
  ResBehavior::Unload();
  CallGFXComponentFunction(GFX_FUN_UNLOAD);
}

void GFX::Recycle() {
  Disappear();
  ResBehavior::Recycle();
  CallGFXComponentFunction(GFX_FUN_RECYCLE);
}

void GFX::Reuse() {
  Guarded([&] {
    // `Disappear` left the fade marked as over; without this reset the reused effect would still
    // carry that mark.
    EffectiveTimer.Reset();
    DisappearTimer.Reset();
    ResBehavior::Reuse();
    ResetParticle();
    CallGFXComponentFunction(GFX_FUN_RESUSE);
  });
}

Ref<GFX> GFXManager::CreateGFX(std::string_view path) {
  const Ref<Node> node = GFXPoolManager::Instance().Reuse(path);
  const Ref<GFX> gfx = node ? node->ResBehavior.As<GFX>() : nullptr;
  // A pooled effect is loaded again too, which sets the flag for its announcement. Nothing here
  // puts it on `_GFXs`, so the manager does not tick it yet.
  if (gfx) gfx->Load(path);
  return gfx;
}

void GFXManager::DestroyGFX(Ref<GFX> gfx) {
  if (!gfx) return;
  auto& managed = Instance()._GFXs;
  // The slot is emptied, not erased, so a `Tick` that is walking the list keeps its place; that
  // walk removes empty slots at its end.
  if (const auto place = std::find(managed.begin(), managed.end(), gfx); place != managed.end()) *place = nullptr;
  Recycle(*gfx);
}

GFXManager::GFXManager() {
  GFXLoader::CreateGFXFunc = &GFXLoaderCreate;
  GFXLoader::StopGfxFunc = &GFXLoaderStop;
  GFXLoader::DisapperGFXFunc = &GFXLoaderDisapper;
  GFXLoader::DestroyGFXFunc = &GFXLoaderDestory;
}

// The id comes from the node, so a node reused from the pool brings its old id to the next effect.
int32_t GFXManager::IdOf(GFX& gfx) { return gfx.GetNode() ? gfx.GetNode()->GetInstanceID() : 0; }

void GFXManager::Tell(GFX& gfx, Event<int32_t>& listeners) {
  const int32_t id = IdOf(gfx);
  if (id != 0 && gfxLoaderDic.contains(id) && listeners) listeners.Raise(id);
}

void GFXManager::OnGFXAfterLoaded(GFX& gfx) { Tell(gfx, GFXLoader::AfterGFXLoadedFunc()); }

void GFXManager::OnGFXBeforeRecyclel(GFX& gfx) { Tell(gfx, GFXLoader::BeforeGFXRecycleFunc()); }

Ref<GFX> GFXManager::LoaderGFX(int32_t instanceID) {
  const auto entry = gfxLoaderDic.find(instanceID);
  return entry == gfxLoaderDic.end() ? nullptr : entry->second.Lock();
}

int32_t GFXManager::GFXLoaderCreate(std::string_view path, float disappearTime, GFXLoader& loader) {
  const Ref<GFX> gfx = CreateGFX(path);
  if (!gfx || !gfx->GetNode()) return 0;
  gfx->SetEffectiveTime(-1);
  gfx->SetDisappearTime(disappearTime);
  gfx->SetParent(loader.GetSceneObject()->GetTransform());
  // Not yet known by its id, so the loader hears of it on the effect's next tick.
  if (gfx->IsLoaded()) gfx->AfterLoaded();
  // Set after the parent, so the pose is relative to the loader.
  gfx->GetNode()->ProtectedTransform()->SetLocalPose(kZero, kNoRotation, kOne);
  Instance().Manage(gfx);
  gfx->Play();
  const int32_t id = IdOf(*gfx);
  // Replaces an entry that the same node may have left behind, as recycling in `Tick` does not
  // erase it.
  gfxLoaderDic[id] = gfx;
  return id;
}

void GFXManager::GFXLoaderStop(int32_t instanceID) {
  if (const Ref<GFX> gfx = LoaderGFX(instanceID)) gfx->Stop();
}

void GFXManager::GFXLoaderDisapper(int32_t instanceID) {
  if (const Ref<GFX> gfx = LoaderGFX(instanceID)) gfx->Disappear();
}

void GFXManager::GFXLoaderDestory(int32_t instanceID, bool isOnDestroy) {
  const auto entry = gfxLoaderDic.find(instanceID);
  if (entry == gfxLoaderDic.end()) return;
  const Ref<GFX> gfx = entry->second.Lock();
  // Gone from the map before the recycling, so `Tell` raises no recycle event for it.
  gfxLoaderDic.erase(entry);
  auto& managed = Instance()._GFXs;
  // An effect no longer managed has been recycled already and must not go to the pool twice.
  if (!gfx || std::find(managed.begin(), managed.end(), gfx) == managed.end()) return;
  gfx->Disappear();
  if (!isOnDestroy) DestroyGFX(gfx);
}

void GFXManager::Recycle(GFX& gfx) {
  // Raised while the node is still attached, as the id is read from it, and before the pool can
  // hand the node out again.
  OnGFXBeforeRecyclel(gfx);
  const Ref<Node> node = gfx.GetNode();
  if (!node) return;
  // The object is gone when it was destroyed with the bone that it hung on.
  const bool keep = node->ProtectedInstance() && (gfx.IsLoaded() || (gfx.IsLoading() && _recycleLoadingGfx));
  GFXPoolManager::Instance().Recycle(node, keep ? gfx.Path() : std::string());
}

void GFXManager::Tick(float deltaTime) {
  _removeGFXs.clear();
  for (size_t i = 0; i < _GFXs.size(); ++i) {
    // The copy keeps the effect alive even if its own tick empties the slot.
    const Ref<GFX> gfx = _GFXs[i];
    if (!gfx) continue;
    try {
      gfx->Tick(deltaTime);
    } catch (const std::exception& failure) {
      Console::Error::WriteLine(failure.what());
    }
    // The slot is checked again because the tick may have destroyed this effect or released the
    // whole list, and a second recycling must not follow.
    if (gfx->IsDisapper() && i < _GFXs.size() && _GFXs[i] == gfx) {
      // Left in place, so that the walk is not disturbed by whatever recycling runs.
      _removeGFXs.push_back(gfx);
      _GFXs[i] = nullptr;
      Recycle(*gfx);
    }
  }
  std::erase_if(_GFXs, [](const Ref<GFX>& gfx) { return !gfx; });
  _removeGFXs.clear();
}

void GFXManager::Release() {
  // The list is emptied first, so a listener that calls back into the manager finds nothing left
  // to recycle.
  for (const Ref<GFX>& gfx : std::exchange(_GFXs, {})) {
    if (gfx) Recycle(*gfx);
  }
}

void DescribeGFX(reflect::Registry& types) {
  types.Class<GFX, LodResBehavior>("GFX")
      .StaticProperty("DEFAULT_GFX_LAYER", [] { return GFX::DEFAULT_GFX_LAYER; })
      .Field("LoadPriority", &GFX::LoadPriority)
      .Field("EffectiveTimer", &GFX::EffectiveTimer)
      .Field("DisappearTimer", &GFX::DisappearTimer)
      .Property("gfxComponents", &GFX::gfxComponents)
      .Field("GFXSpeed", &GFX::GFXSpeed)
      .Field("SFXEvent", &GFX::SFXEvent)
      .Property("EffectiveTime", &GFX::EffectiveTime, &GFX::SetEffectiveTime)
      .Property("DisappearTime", &GFX::DisappearTime, &GFX::SetDisappearTime)
      .Property("IsPlaying", &GFX::IsPlaying, &GFX::SetIsPlaying)
      .Property("LineRendererController", &GFX::GetLineRendererController)
      .Method("AfterLoaded", &GFX::AfterLoaded)
      .Method("SetRuntimeData", &GFX::SetRuntimeData)
      .Method("Play", &GFX::Play)
      .Method("Stop", &GFX::Stop)
      .Method("Disappear", &GFX::Disappear)
      .Method("IsDisapper", &GFX::IsDisapper)
      .Method("ResetParticle", &GFX::ResetParticle)
      .Method("Emit", &GFX::Emit)
      .Method("SetMaxParticles", &GFX::SetMaxParticles)
      .Method("SetVisible", &GFX::SetVisible);
  // `GFXLoaderCreate` and its companions are not registered; loaders reach them through the hooks.
  types.Class<GFXManager>("GFXManager")
      .StaticProperty("Instance", [] { return Ref<GFXManager>(&GFXManager::Instance()); })
      .StaticMethod("CreateGFX", &GFXManager::CreateGFX)
      .StaticMethod("DestroyGFX", &GFXManager::DestroyGFX)
      .StaticMethod("SetRecycleLoading", &GFXManager::SetRecycleLoading)
      .StaticMethod("OnGFXBeforeRecyclel", &GFXManager::OnGFXBeforeRecyclel)
      .Method("OnGFXAfterLoaded", &GFXManager::OnGFXAfterLoaded)
      .Method("Manage", &GFXManager::Manage)
      .Method("Tick", &GFXManager::Tick)
      .Method("Release", &GFXManager::Release);
}

}  // namespace quorvel
