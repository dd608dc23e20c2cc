/*
 * Plays one named 2D sound through a global slot when the event handler base reports a trigger.
 * The constructor chooses the enable and disable triggers, and the mapping ties the pointer
 * triggers to handler cells by name.
 */
#include "audio/ui_play_sound_new.h"

#include "engine/base/lifetime/global.h"
#include "engine/reflect/registry.h"

namespace quorvel {

Play2DSoundDelegate& UIPlaySoundNew::Play2DSound() {
  // A local type gives this class its own global slot, apart from that of `UIPlaySound`.
  struct Slot {
    Play2DSoundDelegate play;
  };
  return Global<Slot>().play;
}

UIPlaySoundNew::UIPlaySoundNew() {
  flagEnable = Trigger::OnEnable;
  flagDisable = Trigger::OnDisable;
  flagStart = flagDestroy = 0;
}

void UIPlaySoundNew::InitMapping() {
  AddMapping(Trigger::OnClick, "EventHandlerCellPointerClick");
  AddMapping(Trigger::OnEnter, "EventHandlerCellPointerEnter");
  AddMapping(Trigger::OnExit, "EventHandlerCellPointerExit");
}

void UIPlaySoundNew::_PlaySound() const {
  if (!Event.empty() && Play2DSound()) Play2DSound()(Event);
}

void DescribeUIPlaySoundNew(reflect::Registry& types) {
  types.Class<UIPlaySoundNew, EventHandlerManagerBase>("Ovanti.UI.UIPlaySoundNew")
      .Field("Event", &UIPlaySoundNew::Event);
}

}  // namespace quorvel
