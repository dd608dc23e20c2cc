#include "actions/gfx.h"

#include "actions/gfx_loader.h"
#include "actions/line_renderer_controller.h"
#include "actions/particle_control.h"
#include "core/console.h"
#include "engine/particles/particle_drawer.h"
#include "engine/particles/particle_emitter.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {

template <class... Args>
void GFX::Tell(void (GFXComponent::*operation)(Args...), Args... args) {
  for (size_t i = 0; i < _gfxComponents.size(); ++i) {
    if (GFXComponent* component = _gfxComponents[i].Get()) Guarded([&] { (component->*operation)(args...); });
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
  _reusedAfterLoader = IsLoaded();
}

void GFX::Dispose() {
  ResBehavior::Dispose();
  Tell(&GFXComponent::Dispose);
}

void GFX::ClearTrails() {
  if (_trailController) _trailController->Clear();
}

void GFX::_OnLoaded() {
  Guarded([&] {
    ResBehavior::_OnLoaded();
    if (!Manifest) {
      Console::Error::WriteLine("{0}NEED A NodeManifest!!", _path);
    } else {
      if (!Manifest->particleSystems.empty())
        _particalSystemController = MakeRef<ParticalSystemController>(Manifest->particleSystems);
      if (!Manifest->trailRenderers.empty())
        _trailController = MakeRef<TrailRendererController>(Manifest->trailRenderers);
      if (Manifest->lineRenderer) _line = MakeRef<LineRendererController>(Manifest->lineRenderer);
    }
    CollectComponents();
    ResetParticle();
    Tell(&GFXComponent::OnLoaded);
    _reusedAfterLoader = true;
  });
}

void GFX::Play() {
  _isPlaying = true;
  SetActive(true);
  EffectiveTimer.Reset();
  DisappearTimer.Reset();
  if (!IsLoaded()) return;
  if (_particalSystemController) _particalSystemController->Play(GFXSpeed);
  ClearTrails();
  if (!SFXEvent.empty()) PlaySFX(SFXEvent);
  Tell(&GFXComponent::Play);
}

void GFX::Stop() {
  _isPlaying = false;
  EffectiveTimer.Reset();
  DisappearTimer.Reset();
  if (!IsLoaded()) return;
  if (_particalSystemController) _particalSystemController->Stop();
  if (!SFXEvent.empty() && IsSFXEnable()) StopSFX();
  if (_line) _line->Stop();
  Tell(&GFXComponent::Stop);
}

void GFX::Disappear() {
  _isPlaying = false;
  EffectiveTimer.Reset();
  DisappearTimer.Exceed();
  if (_particalSystemController) _particalSystemController->Stop();
  ClearTrails();
  SetActive(false);
  Tell(&GFXComponent::Disappear);
}

void GFX::ResetParticle() {
  if (_particalSystemController) _particalSystemController->ResetParticle(GFXSpeed);
  Tell(&GFXComponent::ResetParticle);
  if (const auto told = std::exchange(onResetParticle, nullptr)) told();
}

void GFX::Emit(const EmitOptions& emitParams, int count) {
  SetActive(true);
  if (IsLoaded() && _particalSystemController) _particalSystemController->Emit(emitParams, count);
}

void GFX::SetMaxParticles(int maxParticles) {
  if (_particalSystemController) _particalSystemController->SetMaxParticles(maxParticles);
}

void GFX::SetVisible(bool visible) {
  if (_particalSystemController) _particalSystemController->SetActive(visible);
  if (_line && _line->Render()) _line->Render()->SetEnabled(visible);
  Tell(&GFXComponent::SetVisible, visible);
}

void GFX::SetLineEnds(const Handle<Transform>& from, const Handle<Transform>& to) {
  if (_line) _line->SetPointTransforms({from, to});
}

void GFX::AfterLoaded() {
  if (loader) loader->AfterGFXLoaded();
}

void GFX::Tick(float deltaTime) {
  ResBehavior::Tick(deltaTime);
  if (std::exchange(_reusedAfterLoader, false)) AfterLoaded();
  if (!_isPlaying) {
    if (DisappearTimer.Increase(deltaTime)) Disappear();
  } else if (EffectiveTimer.Increase(deltaTime)) {
    Stop();
  } else if (_line) {
    _line->Tick();
  }
  Tell(&GFXComponent::Tick, deltaTime);
}

void GFX::Unload() {
  Disappear();
  _line = nullptr;
  _particalSystemController = nullptr;
  _trailController = nullptr;
  ResBehavior::Unload();
  Tell(&GFXComponent::Unload);
}

void GFX::Recycle() {
  Disappear();
  ResBehavior::Recycle();
  Tell(&GFXComponent::Recycle);
}

void GFX::Reuse() {
  EffectiveTimer.Reset();
  DisappearTimer.Reset();
  ResBehavior::Reuse();
  ResetParticle();
  Tell(&GFXComponent::Reuse);
}

Ref<GFX> GFXManager::CreateGFX(std::string_view path) {
  const Ref<Node> node = GFXPoolManager::Instance().Reuse(path);
  const Ref<GFX> gfx = node ? node->ResBehavior.As<GFX>() : nullptr;
  if (gfx) gfx->Load(path);
  return gfx;
}

void GFXManager::DestroyGFX(Ref<GFX> gfx) {
  if (!gfx) return;
  auto& managed = Instance()._GFXs;
  if (const auto place = std::find(managed.begin(), managed.end(), gfx); place != managed.end()) *place = nullptr;
  Recycle(*gfx);
}

void GFXManager::OnGFXBeforeRecyclel(GFX& gfx) {
  if (const auto loader = std::exchange(gfx.loader, nullptr)) loader->BeforeGFXRecycle();
}

void GFXManager::Recycle(GFX& gfx) {
  OnGFXBeforeRecyclel(gfx);
  const Ref<Node> node = gfx.GetNode();
  if (!node) return;
  // The object is gone when it was destroyed with the bone that it hung on.
  const bool keep = node->ProtectedInstance() && (gfx.IsLoaded() || (gfx.IsLoading() && _recycleLoadingGfx));
  GFXPoolManager::Instance().Recycle(node, keep ? gfx.Path() : std::string());
}

void GFXManager::Tick(float deltaTime) {
  for (size_t i = 0; i < _GFXs.size(); ++i) {
    const Ref<GFX> gfx = _GFXs[i];
    if (!gfx) continue;
    Guarded([&] { gfx->Tick(deltaTime); });
    if (gfx->IsDisapper() && i < _GFXs.size() && _GFXs[i] == gfx) {
      _GFXs[i] = nullptr;
      Recycle(*gfx);
    }
  }
  std::erase_if(_GFXs, [](const Ref<GFX>& gfx) { return !gfx; });
}

void GFXManager::Release() {
  for (const Ref<GFX>& gfx : std::exchange(_GFXs, {})) {
    if (gfx) Recycle(*gfx);
  }
}

}  // namespace quorvel
