/*
 * Passes sound requests to the audio engine inside `Guarded`. The methods work together through
 * `_sfxEnable`: playing a sound or setting a value or switch turns it on, and the full stop turns
 * it off.
 */
#include "world/proxies/sfx_controller.h"

#include "audio/audio_engine.h"

namespace quorvel {

bool SFXController::PlaySFX(std::string_view sfx) {
  return !sfx.empty() && Guarded([&] {
    if (_isCharacter || _isActor) {
      // Set before the event is posted, so that the sound starts under the right switch. An object
      // with both marks counts as the character.
      AudioEngine::SetSwitch(SelfOrOthersSwitchGroup, _isCharacter ? SelfSwitchName : OthersSwitchName, _instance);
    }
    AudioEngine::PostEvent(sfx, _instance);
    _sfxEnable = true;
  });
}

void SFXController::StopSFX() {
  // Posted before the flag falls, since the overload checks that flag.
  StopSFX(AudioEngine::kStopAllEvent);
  _sfxEnable = false;
}

void SFXController::StopSFX(std::string_view event_name) {
  if (_sfxEnable) Guarded([&] { AudioEngine::PostEvent(event_name, _instance); });
}

void SFXController::SetSFXRTPCValue(std::string_view name, double RTPCValue) {
  if (name.empty()) return;
  _sfxEnable |= Guarded([&] { AudioEngine::SetRTPCValue(name, RTPCValue, _instance); });
}

void SFXController::ResetSFXRTPCValue(std::string_view name) {
  if (!name.empty()) Guarded([&] { AudioEngine::ResetRTPCValue(name, _instance); });
}

void SFXController::SetSFXSwitch(std::string_view switchGroup, std::string_view switchState) {
  Guarded([&] { AudioEngine::SetSwitch(switchGroup, switchState, _instance); });
  _sfxEnable = true;
}

}  // namespace quorvel
