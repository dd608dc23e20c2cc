#pragma once

#include <functional>

#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"
#include "engine/scene/routine.h"
#include "foundation/singleton_component.h"

namespace quorvel {

class AnyAsset;

/// Loads scenes of baked lighting by name beside the running one: a scene is a template, whose instance stands at the
/// origin. While one is loaded the scene's main light is off. The scripts pair the calls.
class SceneManager final : public SingletonComponent<SceneManager> {
 public:
  /// Load mode 0 first unloads the light-map scenes that are loaded; 1 adds to them. The load is always immediate.
  void LoadSceneForLightMap(std::string_view sceneName, bool async, int loadMode);
  /// Starts the unload: the scene goes at the end of the frame.
  void UnLoadSceneForLightMap(std::string_view sceneName);
  bool IsLoaded(std::string_view sceneName) const { return _scenes.Contains(std::string(sceneName)); }

 private:
  struct Loaded {
    Ref<AnyAsset> asset;
    Handle<SceneObject> instance;
  };

  void OnSingletonRelease() override;
  void Drop(Loaded& scene);
  Routine UnloadAtEndOfFrame();

  OrderedMap<std::string, Loaded> _scenes;
  /// Scenes whose unload has started.
  std::vector<Loaded> _unloading;
  Routine _unloadRoutine;
};

/// Puts node ids in descending order.
struct NodeIDComparer {
  int Compare(int a, int b) const { return a == b ? 0 : a < b ? 1 : -1; }
  bool operator()(int a, int b) const { return Compare(a, b) < 0; }
};

void DescribeSceneManager(reflect::Registry& types);

}  // namespace quorvel
