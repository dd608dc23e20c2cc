/*
 * Loads scenes by copying a template's tree and turning the children of its root into roots of
 * their own. Each load appends a record of its source and roots to one global list, which Unload
 * and IsLoaded search by name. The same name can be listed more than once, and the search then
 * finds the oldest.
 */
#include "engine/assets/named_scenes.h"

#include "engine/assets/asset_store.h"
#include "engine/assets/built_in_assets.h"
#include "engine/assets/template.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene.h"

namespace quorvel {
namespace {

struct LoadedScene {
  std::string name;
  /// Keeps what the scene refers to loaded.
  Ref<Template> source;
  std::vector<Handle<SceneObject>> roots;
};

std::vector<LoadedScene>& Loaded() { return Global<std::vector<LoadedScene>>(); }

auto FindLoaded(std::string_view name) { return std::ranges::find(Loaded(), name, &LoadedScene::name); }

Ref<Template> FindSource(std::string_view name) {
  const std::string path = fmt::format("scenes/{}", name);
  const Ref<Template> builtIn = BuiltInAssets::Load<Template>(path);
  // A built-in scene hides a file of the same name.
  return builtIn ? builtIn : AssetStore::LoadFromAny(path + ".scene").As<Template>();
}

}  // namespace

bool NamedScenes::Load(std::string_view name, SceneLoadMode mode) {
  // Looked up before anything is replaced, so an unknown name leaves the current scene as it was.
  LoadedScene scene{std::string(name), FindSource(name), {}};
  if (!scene.source) {
    Log::Error("There is no scene named \"{}\"", name);
    return false;
  }
  if (mode == SceneLoadMode::Replace) {
    Scene::Open(scene.name);
    // Objects that survive the change lose their record too, so Unload can no longer reach them by
    // name.
    Loaded().clear();
  }

  // Copied as one tree, so that the roots can refer to each other.
  const Ref<Template> copy = Template::From(*scene.source->Root());
  // Walks a copy of the list, since SetParent takes each child out of the original.
  for (const Handle<Transform>& child : copy->Root()->GetTransform()->CopyChildren()) {
    // Detaching also saves the child from `copy`, which destroys its remaining tree when it goes
    // out of scope.
    child->SetParent(nullptr, false);
    scene.roots.push_back(child->GetSceneObject());
  }
  // Recorded before the roots wake, so code that runs on waking already finds the scene loaded.
  // The loop uses the local copy because such code may change the list.
  Loaded().push_back(scene);
  for (const Handle<SceneObject>& root : scene.roots) {
    // Waking an earlier root may have destroyed this one.
    if (root) root->Wake();
  }
  return true;
}

bool NamedScenes::Unload(std::string_view name) {
  const auto found = FindLoaded(name);
  if (found == Loaded().end()) {
    Log::Error("The scene \"{}\" is not loaded", name);
    return false;
  }
  // Moved out before the erase, which keeps the source template loaded until the roots have been
  // dealt with.
  const LoadedScene scene = std::move(*found);
  Loaded().erase(found);
  for (const Handle<SceneObject>& root : scene.roots) {
    if (root && !root->SurvivesSceneLoads()) Destroy(root);
  }
  return true;
}

bool NamedScenes::IsLoaded(std::string_view name) { return FindLoaded(name) != Loaded().end(); }

void DescribeSceneLoadMode(reflect::Registry& types) {
  types.Enum<SceneLoadMode::Replace, SceneLoadMode::Add>("SceneLoadMode");
}

}  // namespace quorvel
