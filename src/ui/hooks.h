#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "foundation/singleton.h"

namespace quorvel {

class Camera;
class Component;
class EngineObject;

/// How the UI reaches the services that draw and fill the world. The application fills what it has.
struct UIHooks : Singleton<UIHooks> {
  /// The cameras that draw the scene, in order. Without it: the main camera.
  Callback<std::vector<Handle<Camera>>()> sceneCameras;
  /// Without it, each of the scene cameras renders in turn.
  Callback<void()> renderSceneCameras;
  /// Without it, the main camera is disabled and enabled.
  Callback<void(bool on)> setSceneRendering;
  /// The share of its target that the scene is drawn into. Without it: 1.
  Callback<float()> resolutionRatio;
  Callback<void(const std::string& name)> preloadPostEffect;
  Callback<void(const std::string& resourceName, int index)> useCustomDayTime;
  Callback<void()> resumeDayTime;
  /// Releases the effect of an effect loader.
  Callback<void(Component& loader)> releaseEffect;
  /// Whether an object is an effect loader. Without it, none is.
  Callback<bool(const EngineObject& object)> isEffectLoader;
};

}  // namespace quorvel
