#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "foundation/singleton.h"

namespace quorvel {

class StateAnimator;
class Collider;
class IApplication;
class Component;
class SceneObject;
class Transform;
struct StateInfo;

/// The scene's height queries, for code that does not know the scene. `Game` fills them while it runs.
struct GameFunction : Singleton<GameFunction> {
  /// The height of one height step.
  Callback<float()> funGetCellHeight;
  /// The ground under (x, z) over the terrain and static blocks, 0 without a stage. The only ground-height hook.
  Callback<float(float x, float z)> funGetTerrainHeight;
  /// The terrain's height smoothed between cells, 0 without a stage.
  Callback<float(float x, float z)> funGetTerrainHeightSmooth;
};

/// What the ground floor and the services ask of the game above them, in the shape of the tables beside it. The
/// application fills each hook as the engine starts; the static operations give the empty answer of an unset hook.
struct GameQuery : Singleton<GameQuery> {
  /// The host player's scene node; none before a stage has a host, and once its node is gone.
  Callback<Handle<Transform>()> funGetHostPlayer;
  /// The loaded stage's id; -1 while no stage is loaded.
  Callback<int32_t()> funGetStageID;
  /// The application to which a launcher hands over.
  Callback<Ref<IApplication>()> funGetGameClient;
  /// The sign gestures, which lie above the ground floor: forgotten when the core services start, ticked each frame.
  Callback<void()> funClearSignGestures;
  Callback<void()> funTickSignGestures;

  /// None without the hook or a host.
  static Handle<Transform> HostPlayer();
  static std::optional<Vec3> HostPosition();
  /// -1 without the hook.
  static int32_t StageID();
  /// None without the hook.
  static Ref<IApplication> GameClient();
};

/// How widgets and scene effects reach the game's services. Each service fills its own hooks; test one before a call.
struct GameAdapter : Singleton<GameAdapter> {
  /// The day's progress, from 0 to 1.
  Callback<float()> funGetCurDayTime;
  /// The sun's rotation as the clock applies it; the argument is ignored.
  Callback<Quat(float)> funGetSunRot;
  /// The ground height under (x, z): the same hook as `GameFunction::funGetTerrainHeight`, by the name that the
  /// widgets and scene effects know.
  Callback<float(float x, float z)>& funGetSceneHeight = GameFunction::Instance().funGetTerrainHeight;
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
