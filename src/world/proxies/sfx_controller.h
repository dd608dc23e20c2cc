#pragma once

#include <string_view>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

class SceneObject;

/// Plays a node's sounds, with its scene object as the emitter. Audio failures are logged and go no further.
class SFXController {
 public:
  /// The switch by which sound banks tell the player's own character from other actors.
  static constexpr std::string_view SelfOrOthersSwitchGroup = "Me_He";
  static constexpr std::string_view SelfSwitchName = "Me";
  static constexpr std::string_view OthersSwitchName = "He";

  explicit SFXController(Handle<SceneObject> instance) : _instance(instance) {}

  /// Whether the object may be sounding; while it is not, stopping posts nothing.
  bool IsSFXEnable() const { return _sfxEnable; }
  bool PlaySFX(std::string_view sfx);
  void StopSFX();
  /// Posts one stop event; other sounds go on.
  void StopSFX(std::string_view event_name);
  void SetSFXRTPCValue(std::string_view name, double RTPCValue);
  void ResetSFXRTPCValue(std::string_view name);
  void SetSFXSwitch(std::string_view switchGroup, std::string_view switchState);

  /// A character is an actor too; ceasing to be one leaves that mark.
  void SetIsCharacter(bool isCharacter) {
    _isCharacter = isCharacter;
    _isActor |= isCharacter;
  }
  void SetIsActor(bool isActor) { _isActor = isActor; }

 private:
  Handle<SceneObject> _instance;
  bool _sfxEnable = true;
  bool _isCharacter = false;
  bool _isActor = false;
};

}  // namespace quorvel
