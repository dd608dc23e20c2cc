/*
 * Lets a scene component start, stop and release one effect created through the effect manager.
 * PlayGFX parents the effect to the component and hands it to the manager, while the component
 * keeps only a weak reference. Stopping or disappearing clears the playing flag but keeps that
 * reference; ReleaseGFX and BeforeGFXRecycle drop it. With AutoShowWithEnable, enabling sets a
 * flag that the next OnFrame turns into PlayGFX. Playing, stopping and releasing do nothing while
 * GFXLOADER_ENABLE is off.
 */
#include "actions/gfx_loader.h"

#include "actions/gfx.h"
#include "core/console.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "ui/core/manifest.h"
#include "ui/widgets/masks.h"

namespace quorvel {

int32_t GFXLoader::InstanceID() const { return _gfx && _gfx->GetNode() ? _gfx->GetNode()->GetInstanceID() : 0; }

void GFXLoader::PlayGFX() {
  if (!GFXLOADER_ENABLE) return;
  if (_isPlaying || path.empty()) {
    if (!IS_ENGINE_EDITOR) return;
    if (_isPlaying) Console::Error::WriteLine("This GFXLoader Is Playing {0}   {1}", path, GetSceneObject()->Name());
    if (path.empty()) Console::Error::WriteLine("This GFXLoader Not Set Path {0}", GetSceneObject()->Name());
    return;
  }
  const Ref<GFX> gfx = GFXManager::CreateGFX(path);
  if (!gfx) return;
  // An earlier effect that still fades is the manager's alone from here on.
  if (_gfx) _gfx->loader = nullptr;
  _gfx = gfx;
  _isPlaying = true;
  gfx->loader = this;
  gfx->SetEffectiveTime(-1);
  // The fade time is handed over here, so a later change of stopDelayTime counts only from the
  // next play.
  gfx->SetDisappearTime(stopDelayTime);
  gfx->SetParent(GetSceneObject()->GetTransform());
  gfx->GetNode()->ProtectedTransform()->SetLocalPose(kZero, kNoRotation);
  GFXManager::Instance().Manage(gfx);
  gfx->Play();
}

// The effect stays referenced while it fades, so ReleaseGFX can still reach it, and with the flag
// cleared PlayGFX may already start another.
void GFXLoader::StopGFX() {
  if (!GFXLOADER_ENABLE || !_gfx) return;
  _isPlaying = false;
  _gfx->Stop();
}

void GFXLoader::DisapperGFX() {
  if (!GFXLOADER_ENABLE || !_gfx) return;
  _isPlaying = false;
  _gfx->Disappear();
}

void GFXLoader::ReleaseGFX(bool isOnDestroy) {
  if (!GFXLOADER_ENABLE) return;
  _nextTickLoadGfx = false;
  // The effect is locked first because BeforeGFXRecycle clears _gfx. Its link back is then cut
  // before it disappears, so it no longer points at a component that may be going away.
  const Ref<GFX> gfx = _gfx.Lock();
  BeforeGFXRecycle();
  if (!gfx) return;
  gfx->loader = nullptr;
  gfx->Disappear();
  if (!isOnDestroy) GFXManager::DestroyGFX(gfx);
}

void GFXLoader::SetPath(std::string_view pathIn) {
  if (AutoShowWithEnable && GFXLOADER_ENABLE) {
    if (IS_ENGINE_EDITOR) Console::Error::WriteLine("AutoShowWithEnable Cannot SetPath");
    return;
  }
  // The running effect belongs to the old path and is sent away; the new path shows only after
  // another PlayGFX.
  if (_isPlaying) DisapperGFX();
  path = pathIn;
}

void GFXLoader::AfterGFXLoaded() {
  if (const auto depth = GetComponent<UIRenderDepth>()) depth->UpdateSortingOrder();
  if (!Mask) return;
  auto renderers = GetSceneObject()->GetComponentsInChildren<Renderer>(true);
  if (!renderers.empty()) Mask->MaskParticles(std::move(renderers));
}

void GFXLoader::BeforeGFXRecycle() {
  _gfx = nullptr;
  _isPlaying = false;
}

void GFXLoader::OnDisable() {
  _nextTickLoadGfx = false;
  if (AutoShowWithEnable) DisapperGFX();
}

void GFXLoader::OnFrame() {
  // The flag is cleared before the attempt, so a failed load is not retried every frame.
  if (std::exchange(_nextTickLoadGfx, false)) PlayGFX();
}

void GFXLoader::OnDestroy() {
  if (IS_ENGINE_EDITOR && _gfx) {
    std::string place = "/" + GetSceneObject()->GetTransform()->Path();
    std::ranges::replace(place, '/', '\\');
    Console::Error::WriteLine("GFXLoader Must Be Release Before Destroy !!!!!!!   {0}   {1}  {2}", path,
                              GetSceneObject()->Name(), place);
  }
  ReleaseGFX(true);
}

void DescribeGFXLoader(reflect::Registry& types) {
  types.Class<GFXLoader, Component>("GFXLoader")
      .StaticField("GFXLOADER_ENABLE", &GFXLoader::GFXLOADER_ENABLE)
      .StaticField("IS_ENGINE_EDITOR", &GFXLoader::IS_ENGINE_EDITOR)
      .Field("path", &GFXLoader::path)
      .Field("AutoShowWithEnable", &GFXLoader::AutoShowWithEnable)
      .Field("stopDelayTime", &GFXLoader::stopDelayTime)
      .Field("Mask", &GFXLoader::Mask)
      .Method("PlayGFX", &GFXLoader::PlayGFX)
      .Method("StopGFX", &GFXLoader::StopGFX)
      .Method("DisapperGFX", &GFXLoader::DisapperGFX)
      .Method("ReleaseGFX", &GFXLoader::ReleaseGFX)
      .Method("SetPath", &GFXLoader::SetPath);
}

}  // namespace quorvel
