/*
 * Hands the `Event` name to the shared 2D sound slot when one of the triggers in the mask fires;
 * `_PlaySound` is the one listener that this class adds.
 */
#include "ui/tweens/ui_play_sound_new.h"

#include "audio/sound_behaviours.h"
#include "engine/reflect/registry.h"

namespace quorvel {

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
  const Play2DSoundDelegate& play = UIPlaySound::Play2DSound();
  // With an empty name or an unfilled slot the trigger passes in silence.
  if (!Event.empty() && play) play(Event);
}

void DescribeUIPlaySoundNew(reflect::Registry& types) {
  types.Class<UIPlaySoundNew, EventHandlerManagerBase>("Ovanti.UI.UIPlaySoundNew")
      .Field("Event", &UIPlaySoundNew::Event);
}

}  // namespace quorvel
