#include "actions/register.h"

#include "actions/effects/gfx_loader.h"
#include "actions/effects/line_helpers.h"
#include "actions/effects/line_renderer_controller.h"
#include "actions/gfx.h"
#include "engine/particles/particle_settings.h"
#include "engine/reflect/registry.h"
#include "resources/pools/resource_pool_setting.h"

namespace quorvel {
namespace {

void SetPoolCapacity(int capacity) { GFXPoolManager::Instance().SetPoolMaxCacheSize(capacity); }

/// What the actions keep to themselves: the loaders' hooks and the pool's size.
void FillHooks() {
  // The manager installs the loaders' hooks as it is made.
  GFXManager::Instance();
  ResourcePoolSetting::OnPoolMaxCacheSize().Add(&SetPoolCapacity);
}

void DescribeEffects(reflect::Registry& types) {
  types.Class<LineRendererController>("LineRendererController")
      .Property("Render", &LineRendererController::Render)
      .Property("UseWorldSpace", &LineRendererController::UseWorldSpace, &LineRendererController::SetUseWorldSpace)
      .Property("StartWidth", &LineRendererController::StartWidth, &LineRendererController::SetStartWidth)
      .Property("EndWidth", &LineRendererController::EndWidth, &LineRendererController::SetEndWidth)
      .Method("SetPositions", &LineRendererController::SetPositions)
      .Method("SetPointTransforms", &LineRendererController::SetPointTransforms)
      .Method("Stop", &LineRendererController::Stop);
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

}  // namespace

void RegisterActions(reflect::Registry& types) {
  DescribeEffects(types);
  DescribeGFXComponents(types);
  DescribeGFXLoader(types);
  DescribeLineHelpers(types);
  FillHooks();
}

}  // namespace quorvel
