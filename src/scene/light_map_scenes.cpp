/*
 * Keeps scenes of baked lighting loaded by name, each as a pair of asset and spawned instance, and
 * switches the main light as they come and go. A load puts its pair in `_scenes`; an unload moves
 * it to `_unloading`, which one routine empties at the end of the frame. Every pair is given back
 * through `Drop`.
 */
#include "scene/light_map_scenes.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/render/scene/light.h"
#include "engine/scene/scene_object.h"
#include "foundation/instance_creator.h"
#include "graphics/game_graphics.h"
#include "resources/any_asset.h"
#include "resources/resource_manager.h"

namespace quorvel {
namespace {

void SetMainLight(bool enabled) {
  if (const Handle<Light> light = GameGraphics::Instance().SceneLight()) light->SetEnabled(enabled);
}

}  // namespace

void SceneManager::LoadSceneForLightMap(std::string_view sceneName, bool /*async*/, int loadMode) {
  SetMainLight(false);
  if (loadMode == 0) {
    // These go at once, without waiting for the end of the frame.
    for (auto& [name, scene] : _scenes) Drop(scene);
    _scenes.Clear();
  }
  const Ref<AnyAsset> asset = ResourceManager2::Instance().LoadResourceSync(sceneName);
  const Handle<SceneObject> instance = asset ? asset->SpawnInstance() : nullptr;
  if (!instance) {
    if (asset) asset->Release();
    return Log::Error("SceneManager::LoadSceneForLightMap there is no scene {}", sceneName);
  }
  // The new pair is already held when the earlier one of the same name goes.
  if (Loaded* earlier = _scenes.Find(std::string(sceneName))) Drop(*earlier);
  _scenes.Set(std::string(sceneName), {asset, instance});
}

void SceneManager::UnLoadSceneForLightMap(std::string_view sceneName) {
  SetMainLight(true);
  std::optional<Loaded> scene = _scenes.Take(std::string(sceneName));
  if (!scene) return;
  _unloading.push_back(std::move(*scene));
  // Two unloads in one frame share a routine: the second only adds to the list.
  if (!_unloadRoutine.IsRunning()) _unloadRoutine = StartRoutine(UnloadAtEndOfFrame());
}

Routine SceneManager::UnloadAtEndOfFrame() {
  co_await EndOfFrame{};
  for (Loaded& scene : std::exchange(_unloading, {})) Drop(scene);
}

// The instance goes back while its asset is still held. The null left in `asset` keeps a second
// call from releasing it again.
void SceneManager::Drop(Loaded& scene) {
  if (scene.asset && scene.instance) scene.asset->Recycle(scene.instance);
  if (scene.asset) std::exchange(scene.asset, nullptr)->Release();
}

void SceneManager::OnSingletonRelease() {
  for (auto& [name, scene] : _scenes) Drop(scene);
  _scenes.Clear();
  // Scenes that still wait for the end of the frame go now; the list is left empty for a routine
  // that resumes later.
  for (Loaded& scene : std::exchange(_unloading, {})) Drop(scene);
}

void DescribeSceneManager(reflect::Registry& types) {
  types.Class<SceneManager, Component>("SceneManager")
      .StaticProperty("Instance", [] { return &SceneManager::Instance(); })
      .StaticProperty("HasInstance", &SceneManager::HasInstance)
      .StaticProperty("InstanceName", &SceneManager::InstanceName)
      .Property("IsRelease", &SceneManager::IsRelease)
      .Method("Release", &SceneManager::Release)
      .Method("LoadSceneForLightMap", &SceneManager::LoadSceneForLightMap)
      .Method("UnLoadSceneForLightMap", &SceneManager::UnLoadSceneForLightMap);
}

}  // namespace quorvel
