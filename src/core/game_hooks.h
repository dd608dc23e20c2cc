#pragma once

#include <string>

#include "core/singleton.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"

namespace quorvel {

class StateAnimator;
class Collider;
class Component;
class SceneObject;
struct StateInfo;

/// The scene's height queries, for code that does not know the scene. `Game` fills them while it runs.
struct GameFunction : Singleton<GameFunction> {
  /// The height of one height step.
  Callback<float()> funGetCellHeight;
  Callback<float(float x, float z)> funGetTerrainHeight;
  Callback<float(float x, float z)> funGetTerrainHeightSmooth;
};

/// How widgets and scene effects reach the game's services. Each service fills its own hooks; test one before a call.
struct GameAdapter : Singleton<GameAdapter> {
  /// The day's progress, from 0 to 1.
  Callback<float()> funGetCurDayTime;
  Callback<Quat(float)> funGetSunRot;
  Callback<float(float x, float z)> funGetSceneHeight;
  Callback<void(Vec3 position, float height, float radius, int fireType)> funBurnGrassFire;

  /// The collider that came or went, and the volume's key.
  Event<Collider&, const std::string&> funIntValueTriggerEnter;
  Event<Collider&, const std::string&> funIntValueTriggerExit;
  Callback<void(const std::string& eventName, SceneObject&)> funSoundPlayTriggerEnter;
  Callback<void(const std::string& eventName, SceneObject&)> funSoundPlayTriggerExit;
  Event<StateAnimator&, const StateInfo&> funLotteryOpenStateEnter;

  Callback<Vec4(const std::string& spriteName)> getSpritePadding;
  Callback<void(SceneObject&)> initFontProperty;
  Callback<void(Component& text)> funOnAutoSelectorI18NFont;
};

}  // namespace quorvel
