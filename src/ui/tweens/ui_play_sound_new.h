#pragma once

#include <string>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "ui/tweens/event_handlers.h"

namespace quorvel {

/// Plays a 2D sound on each of the events in its mask, through the slot that the audio engine fills for the UI's
/// sounds (`UIPlaySound::Play2DSound`).
class UIPlaySoundNew : public EventHandlerManagerBase {
 public:
  /// Bits of the mask.
  struct Trigger {
    static constexpr int OnClick = 1, OnEnter = 2, OnExit = 4, OnEnable = 8, OnDisable = 16;
  };
  UIPlaySoundNew();

  std::string Event;

 private:
  void OnCreate() override { AddListener({this, &UIPlaySoundNew::_PlaySound}); }
  void InitMapping() override;
  void InitMasks() override { flagMasks = {"OnClick", "OnEnter", "OnExit", "OnEnable", "OnDisable"}; }
  void _PlaySound() const;
};

void DescribeUIPlaySoundNew(reflect::Registry& types);

}  // namespace quorvel
