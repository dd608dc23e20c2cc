/*
 * Offers the scene-wide operations on the one `SceneState`, namely its name, its roots and its
 * component passes, and keeps the layer names in a `Global` table of their own. Opening a scene
 * only clears away the old roots and changes the name.
 */
#include "engine/scene/scene.h"

#include "engine/reflect/registry.h"
#include "engine/scene/scene_state.h"

namespace quorvel {
namespace {

struct LayerTable {
  std::array<std::string, LayerNames::kCount> names{"Default", "", "", "", "", "UI"};
};

}  // namespace

const std::string& Scene::ActiveName() { return SceneState::Get().name; }

void Scene::Open(std::string_view name) {
  // `Roots` answers a separate list of handles, so destroying a root does not disturb this loop. A
  // teardown may take other roots with it, hence the test of each handle.
  for (const Handle<SceneObject>& root : Roots()) {
    if (root && !root->SurvivesSceneLoads()) DestroyNow(root);
  }
  SceneState::Get().name = name;
}

std::vector<Handle<SceneObject>> Scene::Roots() {
  std::vector<Handle<SceneObject>> roots;
  for (const Transform* root : SceneState::Get().roots) roots.push_back(root->GetSceneObject());
  return roots;
}

void Scene::RunPass(ComponentPass pass) { SceneState::Get().RunPass(pass); }

bool Scene::HasPass(ComponentPass pass) { return SceneState::Get().HasPass(pass); }

int LayerNames::Find(std::string_view name) {
  const auto& names = Global<LayerTable>().names;
  const auto found = std::ranges::find(names, name);
  // The empty name is refused because a layer without a name holds an empty string and would
  // match. "UI" is found at index 5 and gives 5 unless renamed.
  return name.empty() || found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string LayerNames::NameOf(int layer) {
  return layer >= 0 && layer < kCount ? Global<LayerTable>().names[layer] : std::string();
}

void LayerNames::Set(int layer, std::string_view name) { At(Global<LayerTable>().names, layer) = name; }

void DescribeScenes(reflect::Registry& types) {
  types.Class<Scene>("Scene").StaticProperty("ActiveName", &Scene::ActiveName).StaticMethod("Roots", &Scene::Roots);
  types.Class<LayerNames>("LayerNames")
      .StaticMethod("Find", &LayerNames::Find)
      .StaticMethod("NameOf", &LayerNames::NameOf);
}

}  // namespace quorvel
