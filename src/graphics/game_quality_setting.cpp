/*
 * Stores the game's quality values in shared statics and passes changes on: a new post-effect
 * level dirties the effect queue, a new far clip dirties the camera, a new profile level raises an
 * event, and new resolution limits set a flag. Node quality runs from SetNodeManifest, which picks
 * a type name and hooks the awake callback, through NodeAwake to ChangeQuality, which switches the
 * scene objects. The describe functions bind the values to the reflection registry, along with
 * engine values that are read and written in place.
 */
#include "graphics/game_quality_setting.h"

#include "camera/camera_manager.h"
#include "core/ticking/lod_runners.h"
#include "engine/particles/particle_emitter.h"
#include "engine/reflect/registry.h"
#include "engine/render/quality.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/script/script_reference.h"
#include "foundation/console.h"
#include "foundation/helpers/layer_util.h"
#include "graphics/game_graphics.h"
#include "graphics/graphics_hooks.h"
#include "graphics/lighting/light_manager.h"
#include "graphics/lighting/shadow_manager.h"
#include "graphics/post/post_effect.h"
#include "graphics/post/post_effect_queue.h"
#include "resources/resource_manager.h"
#include "world/actors/actor.h"
#include "world/entities/entity_lod_group_manager.h"
#include "world/nodes/node_manifest.h"

namespace quorvel {
namespace {

using Setting = GameQualitySetting;

// The getters registered below return the four vectors by reference, so their lengths are not
// fixed. Readers test the size or go through At.
struct Lists {
  std::vector<float> postRTScale{0.8f, 0.9f, 1};
  std::vector<float> SCREEN_SCALES{0.66f, 0.83f, 0.83f, 1, 1};
  std::vector<std::string> QualityTypeWhiteList{"QualityExLow"};
  // The order matters: the index is the level that SetNodeManifest takes, and ChangeQuality
  // switches on everything up to the chosen name.
  std::vector<std::string> QualityTypeList{"QualityLow", "QualityMiddle", "QualityHigh"};
  std::string NodeQualityType = "QualityHigh";
};

// Writes two layers and leaves the others as they were. A reach of 80 gives entities 50 and
// effects 32.
void FitToActors(Setting::LayerDistances& distances) {
  const float reach = LodFlexibleWorker::LodDistanceInterval * static_cast<float>(Actor::DefaultVisibleLod);
  distances[LayerUtil::LAYER_ENTITY] = reach * 0.625f;
  distances[LayerUtil::LAYER_GFX] = reach * 0.4f;
}

// Fitting in the constructor makes the distances usable even before SetDefault has run.
struct Culling {
  Culling() { FitToActors(_layerCullDis); }
  Setting::LayerDistances _layerCullDis{};
};

/// Takes a copy, since waking an object may change the manifest.
template <class T>
void SetObjectsActive(std::vector<Handle<T>> components, bool active) {
  for (const Handle<T>& component : components) {
    if (component) component->GetSceneObject()->SetActive(active);
  }
}

// The member pointer is a template argument, so both lambdas stay free of captures. Current() is
// called on each access rather than once at registration. The decltype of a `.*` expression is a
// reference, which is stripped so that the setter takes a plain value.
template <auto Member, class Builder>
void Mirror(Builder& type, const char* name) {
  using Value = std::remove_reference_t<decltype(QualityStore::Current().*Member)>;
  type.StaticProperty(
      name, [] { return QualityStore::Current().*Member; },
      [](Value value) { QualityStore::Current().*Member = value; });
}

template <class Builder>
void DescribeEngineMirrors(Builder& type) {
  using Store = QualityStore;
  Mirror<&Store::pixelLightCount>(type, "pixelLightCount");
  Mirror<&Store::masterTextureLimit>(type, "masterTextureLimit");
  Mirror<&Store::anisotropicFiltering>(type, "anisotropicFiltering");
  Mirror<&Store::antiAliasing>(type, "antiAliasing");
  Mirror<&Store::softParticles>(type, "softParticles");
  Mirror<&Store::realtimeReflectionProbes>(type, "realtimeReflectionProbes");
  Mirror<&Store::billboardsFaceCameraPosition>(type, "billboardsFaceCameraPosition");
  Mirror<&Store::shadowResolution>(type, "shadowResolution");
  Mirror<&Store::shadowProjection>(type, "shadowProjection");
  Mirror<&Store::shadowDistance>(type, "shadowDistance");
  Mirror<&Store::shadowNearPlaneOffset>(type, "shadowNearPlaneOffset");
  Mirror<&Store::shadowCascades>(type, "shadowCascades");
  Mirror<&Store::shadowCascade2Split>(type, "shadowCascade2Split");
  Mirror<&Store::shadowCascade4Split>(type, "shadowCascade4Split");
  Mirror<&Store::blendWeights>(type, "blendWeights");
  Mirror<&Store::vSyncCount>(type, "vSyncCount");
  Mirror<&Store::lodBias>(type, "lodBias");
  Mirror<&Store::maximumLODLevel>(type, "maximumLODLevel");
  Mirror<&Store::particleRaycastBudget>(type, "particleRaycastBudget");
  Mirror<&Store::asyncUploadTimeSlice>(type, "asyncUploadTimeSlice");
  Mirror<&Store::asyncUploadBufferSize>(type, "asyncUploadBufferSize");
  // Both names read the same store field, one as the enum and one as an int. Writing "shadows"
  // hands the level to ShadowManager instead of storing it here.
  type.StaticProperty("EngineShadowType", [] { return Store::Current().shadows; })
      .StaticProperty(
          "shadows", [] { return static_cast<int>(Store::Current().shadows); },
          [](int level) { ShadowManager::Instance().ShadowQualitySetting(level); })
      .StaticMethod("SetSkipAllImageProcess", [](bool skip) {
        // Logged again after the write, the second time read back from the store.
        Console::WriteLine("skipAllImageProcess:{0}", skip);
        Store::Current().skipAllImageProcess = skip;
        Console::WriteLine("skipAllImageProcess:{0}", Store::Current().skipAllImageProcess);
      });
}

/// Scripts set these on every device, but this engine has nothing behind them.
template <class Builder>
void DescribeIgnoredSwitches(Builder& type) {
  // The empty bodies keep the parameter lists that scripts call with. The property reads false
  // whatever was written to it.
  type.StaticProperty(
          "distortionCameraEnable", [] { return false; }, [](bool) {})
      .StaticMethod("SetLodScale", [](float) {})
      .StaticMethod("SetSkipRenderFrame", [](float) {})
      .StaticMethod("SetSwingBoneEnable", [](bool) {})
      .StaticMethod("SetHiSpeedParticalRenderEnable", [](bool, int) {})
      .StaticMethod("BatchSetTextureQuality", [](std::vector<std::string>, std::vector<int>) {});
  for (const char* name : {"SetSwingBoneUpdateLOD", "SetParticleSystemUpdateLOD", "SetSkinnedMeshUpdateLOD"}) {
    type.StaticMethod(name, [](int) {});
  }
}

}  // namespace

// Goes through the setters where a change has to be announced. The resolution limits, the
// full-screen scale, the profile level and the node quality are left as they are.
void GameQualitySetting::SetDefault() {
  SetFarClip(350);
  ShadowLevel = 0;
  SetPostEffect(quorvel::PostEffect::QUALITY_INIT);
  PlaneShadowDis = 20;
  WeatherStageMat = true;
  // Has to come before the fitting, which would otherwise be wiped. Layers that the fitting does
  // not write stay at 0.
  LayerCullDis().fill(0);
  FitLayersToActors();
  ScreenScaleLevel = 4;
}

bool GameQualitySetting::SetSightCount(int count) {
  const GraphicsHooks& hooks = GraphicsHooks::Instance();
  // The callback is tested first because it may be unset. The count is then dropped, not kept for
  // a later callback.
  return hooks.setSightCount && hooks.setSightCount(count);
}

bool GameQualitySetting::SetSightCountMax(int max) {
  const GraphicsHooks& hooks = GraphicsHooks::Instance();
  return hooks.setSightCountMax && hooks.setSightCountMax(max);
}

void GameQualitySetting::SetProfileLevel(int level) {
  // The level is stored before the event is raised, so a listener that reads profileLevel() gets
  // the new one. Setting the present level again raises nothing.
  if (std::exchange(_profileLevel, level) != level) GraphicsHooks::Instance().profileLevelChanged.Raise(level);
}

void GameQualitySetting::SetPostEffect(int level) {
  // Not made here: the graphics singleton needs the main camera, which the game's start-up makes before it.
  if (level != _postEffect && GameGraphics::HasInstance()) GameGraphics::Instance().PostEffectQueue()->SetDirty();
  // Stored even when no graphics singleton exists yet. SetDirty has run by now, so code called
  // from inside it still reads the old level.
  _postEffect = level;
}

// The post-effect level is the index into the list. With the default list, level 0 gives 0.8 and
// level 2 gives 1, while -1 or 3 falls outside and gives 1. An empty list gives 0.
float GameQualitySetting::ScreenScale() {
  const std::vector<float>& scales = Global<Lists>().postRTScale;
  if (scales.empty()) return 0;
  return _postEffect >= 0 && _postEffect < std::ssize(scales) ? At(scales, _postEffect) : 1;
}

void GameQualitySetting::SetFarClip(float distance) {
  // The exchange returns the old distance, so an unchanged one leaves the camera alone.
  if (std::exchange(_farClip, distance) == distance) return;
  if (CameraManager::HasInstance()) CameraManager::Instance().CameraCilpDirty();
}

// Hands out the live array. Writing through the reference tells no one.
GameQualitySetting::LayerDistances& GameQualitySetting::LayerCullDis() { return Global<Culling>()._layerCullDis; }

void GameQualitySetting::SetLayerDis(int layer, float dis) { At(LayerCullDis(), layer) = dis; }

void GameQualitySetting::FitLayersToActors() { FitToActors(LayerCullDis()); }

// The clamped value is what MaxResolution returns: 0.6 reads back as 0.7. The flag is raised even
// when the value stays the same.
void GameQualitySetting::SetMaxResolution(float scale) {
  maxResolution = Clamp(scale, 0.7f, 1);
  ResolutionDirty = true;
}

void GameQualitySetting::SetMinResolution(float scale) {
  minResolution = Clamp(scale, 0.5f, 1);
  ResolutionDirty = true;
}

// Kept as given, so FullScreenScale returns exactly what was set. The clamp to 0.25..1 happens in
// GetScenetRTSize.
void GameQualitySetting::SetFullScreenScale(float scale) {
  fullScreenScale = scale;
  ResolutionDirty = true;
}

// Caps the height, then derives the width from the screen's own ratio so that the picture keeps
// its shape. A 2560x1440 screen with a scale of 0.5 and a cap of 1080 gives h = 540 and w = 0.5 *
// (1080 / 1440 * 2560) = 960.
void GameQualitySetting::GetScenetRTSize(int& w, int& h) {
  w = Screen::Width();
  h = Screen::Height();
  // The full screen size set above is the answer for an empty list. The values in the list play no
  // part.
  if (Global<Lists>().SCREEN_SCALES.empty()) return;
  const Vec2 screen = Screen::Size();
  const float scale = Clamp(fullScreenScale, 0.25f, 1);
  const float height = std::min(MAX_SCREEN_H, screen.y);
  h = ToInt(scale * height);
  w = ToInt(scale * (height / screen.y * screen.x));
}

void GameQualitySetting::SetNodeManifest(int qualityNodeManifest) {
  Lists& lists = Global<Lists>();
  // Widened so that std::abs also holds for the smallest int, whose positive counterpart does not
  // fit an int.
  const int64_t level = qualityNodeManifest;
  try {
    // Levels inside the quality list index it directly; others index the white list by their size
    // less one. With the default lists, -1 gives index 0, "QualityExLow", while -2 and 3 give
    // indexes 1 and 2, which are out of range and end in the catch.
    lists.NodeQualityType = level >= 0 && level < std::ssize(lists.QualityTypeList)
                                ? At(lists.QualityTypeList, level)
                                : At(lists.QualityTypeWhiteList, std::abs(level) - 1);
  } catch (const RangeFailure& failure) {
    Console::Error::WriteLine(failure.what());
    // A level that neither list can answer falls back to the lowest ordinary quality.
    lists.NodeQualityType = At(lists.QualityTypeList, 0);
  }
  // Hooked once, and only if no handler is set, so one that is already there stays.
  if (!NodeManifest::OnNodeAwake()) NodeManifest::OnNodeAwake() = &NodeAwake;
}

const std::string& GameQualitySetting::NodeQualityType() { return Global<Lists>().NodeQualityType; }

void GameQualitySetting::NodeAwake(NodeManifest& manifest) { ChangeQuality(&manifest, NodeQualityType()); }

// Works in two ways. A white-listed type replaces the particle systems with its own nodes and
// stops there. Other types add up: "QualityMiddle" switches on the low and middle nodes and
// switches off the high ones. `type` is taken by value because the fallback below rewrites it.
void GameQualitySetting::ChangeQuality(NodeManifest* manifest, std::string type) {
  if (!manifest) return;
  const Lists& lists = Global<Lists>();
  for (const std::string& name : lists.QualityTypeWhiteList) {
    if (name != type) continue;
    if (const NodeManifest::Components* replacements = manifest->GetNodeCompnents(name)) {
      // Off before on, so an object that appears in both lists ends up active.
      SetObjectsActive(manifest->particleSystems, false);
      SetObjectsActive(*replacements, true);
      return;
    }
    // This manifest has no nodes for the white-listed type, so it is treated as the lowest
    // ordinary quality: low nodes on, middle and high off.
    type = At(lists.QualityTypeList, 0);
  }
  bool active = true;
  for (const std::string& name : lists.QualityTypeList) {
    if (const NodeManifest::Components* recorded = manifest->GetNodeCompnents(name)) {
      // Filtered in a copy, so that the manifest's own record keeps its entries. Handles that are
      // not transforms are dropped, and their objects keep their present state.
      NodeManifest::Components nodes = *recorded;
      std::erase_if(nodes, [](const Handle<Component>& node) { return !node.As<Transform>(); });
      SetObjectsActive(std::move(nodes), active);
    }
    // Tested after the level has been switched, so the chosen level itself stays on and those
    // after it go off. A type that matches no name leaves every level on.
    if (name == type) active = false;
  }
}

void DescribeGameQualitySetting(reflect::Registry& types) {
  auto type = types.Class<Setting>("GameQualitySetting");
  // A script's write to a static field is not seen by any setter, whereas the properties with
  // setters run the notifications above. The LayerCullDis getter returns by value, since its
  // lambda has no reference return type, so scripts change a distance through SetLayerDis and not
  // through the array they read.
  type.StaticField("DestRenderCost", &Setting::DestRenderCost)
      .StaticField("deviationThreshold", &Setting::deviationThreshold)
      .StaticField("ResolutionDirty", &Setting::ResolutionDirty)
      .StaticField("PlaneShadowDis", &Setting::PlaneShadowDis)
      .StaticField("MAX_SCREEN_H", &Setting::MAX_SCREEN_H)
      .StaticField("MoveEventEnable", &Setting::MoveEventEnable)
      .StaticField("ShadowLevel", &Setting::ShadowLevel)
      .StaticField("WeatherStageMat", &Setting::WeatherStageMat)
      .StaticField("ScreenScaleLevel", &Setting::ScreenScaleLevel)
      .StaticField("MaxLightCount", &LightManager::MAXLight)
      .StaticField("LowResourceEnable", &ResourceManager2::lowResourceEnable)
      .StaticProperty(
          "postRTScale", []() -> auto& { return Global<Lists>().postRTScale; })
      .StaticProperty(
          "SCREEN_SCALES", []() -> auto& { return Global<Lists>().SCREEN_SCALES; })
      .StaticProperty(
          "QualityTypeWhiteList", []() -> auto& { return Global<Lists>().QualityTypeWhiteList; })
      .StaticProperty(
          "QualityTypeList", []() -> auto& { return Global<Lists>().QualityTypeList; })
      .StaticProperty("profileLevel", &Setting::profileLevel, &Setting::SetProfileLevel)
      .StaticProperty("PostEffect", &Setting::PostEffect, &Setting::SetPostEffect)
      .StaticProperty("ScreenScale", &Setting::ScreenScale)
      .StaticProperty("FarClip", &Setting::FarClip, &Setting::SetFarClip)
      .StaticProperty("LayerCullDis", [] { return Setting::LayerCullDis(); })
      .StaticProperty("MaxResolution", &Setting::MaxResolution, &Setting::SetMaxResolution)
      .StaticProperty("MinResolution", &Setting::MinResolution, &Setting::SetMinResolution)
      .StaticProperty("FullScreenScale", &Setting::FullScreenScale, &Setting::SetFullScreenScale)
      .StaticMethod("SetDefault", &Setting::SetDefault)
      .StaticMethod("SetLayerDis", &Setting::SetLayerDis)
      .StaticMethod("GetScenetRTSize", &Setting::GetScenetRTSize)
      .StaticMethod("SetNodeManifest", &Setting::SetNodeManifest)
      .StaticMethod("SetSightCount", &Setting::SetSightCount)
      .StaticMethod("SetSightCountMax", &Setting::SetSightCountMax)
      .StaticMethod(
          "SetLodGroupCountCountMax",
          [](uint8_t gid, int count) { EntityLodGroupManager::Instance().SetLodGroupCountCountMax(gid, count); })
      .StaticMethod("SetLodGroupOffsetChangedCallback",
                    [](decltype(EntityLodGroupManager::OnLodGroupOffsetChanged) callback) {
                      // Replaces the callback set before; there is just one.
                      EntityLodGroupManager::Instance().OnLodGroupOffsetChanged = std::move(callback);
                    });
  DescribeEngineMirrors(type);
}

void DescribeGameQualitySwitches(reflect::Registry& types) {
  auto type = types.Extend<Setting>();
  DescribeIgnoredSwitches(type);
}

}  // namespace quorvel
