#pragma once

#include <string>
#include <string_view>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class SceneObject;

enum class SoundResult { Success = 1, Failed, FileNotFound, InvalidFile, NotLoaded };

std::string_view NameOf(SoundResult result);

/// Sound driven by data: the game posts named events on scene objects, and the loaded banks say what they do.
/// None stands for one shared object at the listener. What an object plays ends when it is destroyed.
class SoundEvents {
 public:
  /// The package and the bank that `LoadInitBank` loads.
  static constexpr std::string_view kInitPackage = "init.pck";
  static constexpr std::string_view kInitBank = "init.bnk";

  /// Files are looked for in the loaded packages, then in the base paths, the latest first; in each place, first in the
  /// sub-folder of the current language. Setting a base path forgets the added ones.
  static SoundResult SetBasePath(std::string_view folder);
  static SoundResult AddBasePath(std::string_view folder);
  static void SetLanguage(std::string_view language);

  static SoundResult LoadPackage(std::string_view name, uint32_t& id);
  static SoundResult UnloadPackage(uint32_t id);
  static SoundResult UnloadAllPackages();

  /// Loads are counted. ".bnk" is added to a name without it. Unloading stops what the bank plays.
  static SoundResult LoadBank(std::string_view name);
  static SoundResult UnloadBank(std::string_view name);
  static SoundResult ClearBanks();
  static SoundResult LoadInitBank();

  /// Answers a new playing id, or 0 when no loaded bank has the event.
  static uint32_t Post(std::string_view event, const Handle<SceneObject>& object);
  static void PostTrigger(std::string_view trigger, const Handle<SceneObject>& object);
  static void StopAll(const Handle<SceneObject>& object);
  static void StopEverything();
  /// How many sounds the object plays.
  static int PlayingCount(const Handle<SceneObject>& object);

  /// An object's own value goes before the global one, and that before the bank's.
  static void SetParameter(std::string_view name, float value, const Handle<SceneObject>& object);
  static void ResetParameter(std::string_view name, const Handle<SceneObject>& object);
  static void SetGlobalParameter(std::string_view name, float value);
  /// 1 for a parameter that nothing has set.
  static float Parameter(std::string_view name, const Handle<SceneObject>& object);

  /// A switch belongs to one object, and a state to all.
  static void SetSwitch(std::string_view group, std::string_view value, const Handle<SceneObject>& object);
  static void SetState(std::string_view group, std::string_view value);
  /// The object's switch, else the state, else the bank's default; empty when there is none.
  static std::string Switch(std::string_view group, const Handle<SceneObject>& object);

  /// Whether posts, and events that are not found, are logged.
  static void SetLogging(bool logs);

  /// For the frame loop.
  static void Update();
};

}  // namespace quorvel
