#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/lifetime/global.h"
#include "engine/base/repeated_lines.h"
#include "engine/scene/component.h"

namespace quorvel {

/// The bookkeeping behind the scene's classes; private to this folder.
class SceneState {
 public:
  static SceneState& Get() { return Global<SceneState>(); }
  ~SceneState();

  void Join(Component& component);
  void Leave(Component& component, ComponentPass pass);
  void RunFirstFrames();
  void RunPass(ComponentPass pass);
  bool HasPass(ComponentPass pass) const;

  void DestroyLater(const Handle<EngineObject>& object, float delay);
  /// Keeps a destroyed object's memory until the end of the frame.
  void Bury(Ref<Object> object) { _buried.push_back(std::move(object)); }
  void EndFrame();
  void DestroyAll();

  std::string name = "main";
  std::vector<Transform*> roots;
  std::vector<Transform*> dormantRoots;

 private:
  /// A component that leaves makes a gap, so that a pass under way is not upset.
  struct PassList {
    std::vector<Component*> components;
    size_t gaps = 0;
  };
  struct Doomed {
    Handle<EngineObject> object;
    float time;
  };

  void CloseGaps();
  /// Every failure of a callback is logged whole; one that comes back every frame is shown on the terminal once, and
  /// then counted there in each while.
  void LogCallbackFailure(const std::exception& failure);
  void TellRepeats(const std::vector<std::string>& reports);

  std::array<PassList, static_cast<size_t>(ComponentPass::kCount)> _passes;
  std::vector<Handle<Component>> _starting;
  std::vector<Doomed> _doomed;
  std::vector<Ref<Object>> _buried;
  RepeatedLines _failures;
};

}  // namespace quorvel
