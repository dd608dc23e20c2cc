/*
 * Asks the effect manager, through static hooks, to create, stop, hide and release one effect, and
 * tracks it by `InstanceID`. `PlayGFX` stores the id that the other calls pass back, and the
 * shared events report loading and recycling to all subscribed loaders, which filter by that id.
 * With auto-show, enabling merely sets a flag that `OnFrame` turns into `PlayGFX`, while disabling
 * hides the effect at once. `OnDestroy` unsubscribes before it releases the effect.
 */
#include "actions/effects/gfx_loader.h"

#include "actions/gfx.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/renderer.h"
#include "foundation/console.h"
#include "ui/core/manifest.h"
#include "ui/widgets/masks.h"

namespace quorvel {

namespace {

// One instance serves all loaders through `Global`, so the events carry an id to tell the effects
// apart.
struct LoaderEvents {
  Event<int32_t> afterLoaded;
  Event<int32_t> beforeRecycle;
};

}  // namespace

Event<int32_t>& GFXLoader::AfterGFXLoadedFunc() { return Global<LoaderEvents>().afterLoaded; }
Event<int32_t>& GFXLoader::BeforeGFXRecycleFunc() { return Global<LoaderEvents>().beforeRecycle; }

void GFXLoader::PlayGFX() {
  if (!GFXLOADER_ENABLE) return;
  // A playing loader refuses a second play, so its current id is not overwritten while the effect
  // still runs.
  if (isPlaying || path.empty()) {
    if (!IS_ENGINE_EDITOR) return;
    if (isPlaying) Console::Error::WriteLine("This GFXLoader Is Playing {0}   {1}", path, GetSceneObject()->Name());
    if (path.empty()) Console::Error::WriteLine("This GFXLoader Not Set Path {0}", GetSceneObject()->Name());
    return;
  }
  if (!CreateGFXFunc) return;
  InstanceID = CreateGFXFunc(path, stopDelayTime, *this);
  isPlaying = needRelease = true;
}

void GFXLoader::StopGFX() {
  if (!GFXLOADER_ENABLE || !StopGfxFunc || InstanceID == 0) return;
  StopGfxFunc(InstanceID);
  // Clearing the flag while the id stays lets `PlayGFX` run again, and `InstanceID` then changes
  // to the new effect's.
  isPlaying = false;
}

void GFXLoader::DisapperGFX() {
  if (!GFXLOADER_ENABLE || !DisapperGFXFunc || InstanceID == 0) return;
  DisapperGFXFunc(InstanceID);
  isPlaying = false;
}

void GFXLoader::ReleaseGFX(bool isOnDestroy) {
  if (!GFXLOADER_ENABLE) return;
  if (DestroyGFXFunc && InstanceID != 0) {
    DestroyGFXFunc(InstanceID, isOnDestroy);
    // `GFXManager::GFXLoaderDestory` drops the id before recycling, so no `BeforeGFXRecycle`
    // follows, and the loader must reset its own state.
    isPlaying = needRelease = false;
    // The pool may hand the same node to another loader, whose effect a later call here must not reach.
    InstanceID = 0;
  }
  nextTickLoadGfx = false;
  nextTickNeedReleaseIsFalse = true;
}

void GFXLoader::SetPath(std::string_view pathIn) {
  if (_autoShowWithEnable && GFXLOADER_ENABLE) {
    if (IS_ENGINE_EDITOR) Console::Error::WriteLine("AutoShowWithEnable Cannot SetPath");
    return;
  }
  // Hides the old effect; the new path is shown at the next `PlayGFX`.
  if (isPlaying) DisapperGFX();
  path = pathIn;
}

void GFXLoader::AfterGFXLoaded(int32_t instanceId) {
  if (instanceId != InstanceID) return;
  if (uiRenderDepth) uiRenderDepth->UpdateSortingOrder();
  if (!Mask) return;
  // The effect is parented to this object, so its renderers are found among the children once it
  // has loaded; a replay may bring others, hence the fresh search.
  renderers = GetSceneObject()->GetComponentsInChildren<Renderer>(true);
  if (!renderers.empty()) Mask->MaskParticles(renderers);
}

void GFXLoader::BeforeGFXRecycle(int32_t instanceId) {
  if (instanceId != InstanceID) return;
  InstanceID = 0;
  isPlaying = needRelease = false;
}

void GFXLoader::OnCreate() {
  if (!GFXLOADER_ENABLE) return;
  uiRenderDepth = GetComponent<UIRenderDepth>();
  // Removing first keeps a single subscription should `OnCreate` run again.
  AfterGFXLoadedFunc().Remove(this, &GFXLoader::AfterGFXLoaded);
  AfterGFXLoadedFunc().Add(this, &GFXLoader::AfterGFXLoaded);
  BeforeGFXRecycleFunc().Remove(this, &GFXLoader::BeforeGFXRecycle);
  BeforeGFXRecycleFunc().Add(this, &GFXLoader::BeforeGFXRecycle);
}

void GFXLoader::OnEnable() {
  if (!GFXLOADER_ENABLE || !_autoShowWithEnable) return;
  nextTickLoadGfx = true;
  nextTickNeedReleaseIsFalse = false;
}

void GFXLoader::OnDisable() {
  if (!GFXLOADER_ENABLE || !_autoShowWithEnable) return;
  // Cancels a load still pending when the loader is enabled and disabled between two frames.
  nextTickLoadGfx = false;
  DisapperGFX();
  nextTickNeedReleaseIsFalse = true;
}

void GFXLoader::OnFrame() {
  if (!GFXLOADER_ENABLE || !_autoShowWithEnable) return;
  // Runs before the load, as `PlayGFX` sets `needRelease` for the new effect; the other order
  // would wipe that out.
  if (std::exchange(nextTickNeedReleaseIsFalse, false)) needRelease = false;
  if (std::exchange(nextTickLoadGfx, false)) PlayGFX();
}

void GFXLoader::OnDestroy() {
  if (!GFXLOADER_ENABLE) return;
  nextTickLoadGfx = false;
  AfterGFXLoadedFunc().Remove(this, &GFXLoader::AfterGFXLoaded);
  BeforeGFXRecycleFunc().Remove(this, &GFXLoader::BeforeGFXRecycle);
  if (IS_ENGINE_EDITOR && needRelease) {
    std::string place = "/" + GetSceneObject()->GetTransform()->Path();
    // `UI/Slot` is reported as `\UI\Slot`.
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
      .Field("AutoShowWithEnable", &GFXLoader::_autoShowWithEnable)
      .Field("stopDelayTime", &GFXLoader::stopDelayTime)
      .Field("Mask", &GFXLoader::Mask)
      .Field("InstanceID", &GFXLoader::InstanceID, reflect::kHidden)
      .Field("isPlaying", &GFXLoader::isPlaying, reflect::kHidden)
      .Field("needRelease", &GFXLoader::needRelease, reflect::kHidden)
      .Method("PlayGFX", &GFXLoader::PlayGFX)
      .Method("StopGFX", &GFXLoader::StopGFX)
      .Method("DisapperGFX", &GFXLoader::DisapperGFX)
      .Method("ReleaseGFX", &GFXLoader::ReleaseGFX)
      .Method("SetPath", &GFXLoader::SetPath)
      .Method("AfterGFXLoaded", &GFXLoader::AfterGFXLoaded)
      .Method("BeforeGFXRecycle", &GFXLoader::BeforeGFXRecycle);
}

}  // namespace quorvel
