/*
 * Turns scene, pointer, trigger and animation events into sound calls. Most components go through
 * global slots, shared by all instances of a class and looked up at the moment of the sound, so a
 * slot filled later works for components that already exist. An empty slot makes the ambient and
 * UI components silent, while the animation receiver falls back on the engine's sound service. The
 * trigger component uses hooks of the game adapter instead.
 */
#include "audio/sound_behaviours.h"

#include "core/game_hooks.h"
#include "engine/base/lifetime/global.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/render/gizmos.h"
#include "engine/scene/scene_object.h"
#include "engine/sound/sound_events.h"

namespace quorvel {
namespace {

// A type of its own, so that `Global` gives this component a separate slot rather than one shared
// with other users of the same delegate type.
struct UISoundSlot {
  Play2DSoundDelegate play;
};

// Gives a pair only for exactly two parts: "Surface,Grass" gives "Surface" and "Grass", while
// "Surface" alone or "a,b,c" logs a warning with the expected form and gives nothing.
std::optional<std::pair<std::string, std::string>> SplitInTwo(std::string_view argument, std::string_view operation,
                                                              std::string_view form) {
  const std::vector<std::string> parts = text::Split(argument, AudioAnimEventReceiver::Separator);
  if (parts.size() == 2) return std::pair(parts[0], parts[1]);
  Log::Warning("{} takes \"{}\", not \"{}\"", operation, form, argument);
  return std::nullopt;
}

}  // namespace

SimpleAmbient::SlotTable& SimpleAmbient::Slots() { return Global<SlotTable>(); }

void SimpleAmbient::OnEnable() {
  const SlotTable& slots = Slots();
  Post(EnableEvent);
  // A switch needs both its group and its state, so a half-filled pair is skipped.
  if (!SwitchGroup.empty() && !SwitchName.empty() && slots.OnSetSwitches) {
    slots.OnSetSwitches(SwitchGroup, SwitchName, GetSceneObject());
  }
  // The name alone decides whether there is a parameter to set, so a value of 0 is still sent.
  if (!RtpcName.empty() && slots.OnSetRtpc) slots.OnSetRtpc(RtpcName, RtpcValue, GetSceneObject());
}

void SimpleAmbient::OnDisable() {
  Post(DisableEvent);
  // Gives the parameter back after the disable event. The switch set by `OnEnable` keeps its
  // state.
  if (!RtpcName.empty() && Slots().OnResetRtpc) Slots().OnResetRtpc(RtpcName, GetSceneObject());
}

void SimpleAmbient::OnDrawGizmos() { Gizmos::Icon(GetTransform()->Position(), "AudioSource Gizmo"); }

void SimpleAmbient::Post(std::string_view event) {
  if (!event.empty() && Slots().PlayEvent) Slots().PlayEvent(event, GetSceneObject());
}

Play2DSoundDelegate& UIPlaySound::Play2DSound() { return Global<UISoundSlot>().play; }

void UIPlaySound::OnPointerClick(PointerData& pointer) {
  // Clicks of the other pointer buttons are ignored; entering and leaving do not look at the
  // button.
  if (pointer.button == PointerButton::Primary) _PlaySound(Trigger::OnClick);
}

// Every handler reports what happened, and only the one that matches the chosen trigger gets
// through. With `trigger` at `OnEnter`, a click ends here without a sound.
void UIPlaySound::_PlaySound(Trigger happened) const {
  if (happened == trigger && !Event.empty() && Play2DSound()) Play2DSound()(Event);
}

// The collider is not looked at, so whatever enters counts. The name is passed on even when empty,
// which leaves that case to the hook.
void TriggerSoundPlay::OnTriggerEnter(Collider&) {
  if (const auto& play = GameAdapter::Instance().funSoundPlayTriggerEnter) play(enterSoundName, *GetSceneObject());
}

void TriggerSoundPlay::OnTriggerExit(Collider&) {
  if (const auto& play = GameAdapter::Instance().funSoundPlayTriggerExit) play(exitSoundName, *GetSceneObject());
}

AudioAnimEventReceiver::SlotTable& AudioAnimEventReceiver::Slots() { return Global<SlotTable>(); }

// `StopAll` comes through here too, so it takes the same route as other events: the slot when it
// is filled, otherwise the sound service, and never both.
void AudioAnimEventReceiver::PostEvent(std::string_view event) {
  if (Slots().OnPostEvent) return Slots().OnPostEvent(event, GetSceneObject());
  SoundEvents::Post(event, GetSceneObject());
}

void AudioAnimEventReceiver::SetSwitch(std::string_view argument) {
  const auto parts = SplitInTwo(argument, "SetSwitch", "group,name");
  if (!parts) return;
  // These names refer into `parts`, which therefore has to outlive the calls below.
  const auto& [group, state] = *parts;
  if (Slots().OnSetSwitch) return Slots().OnSetSwitch(group, state, GetSceneObject());
  SoundEvents::SetSwitch(group, state, GetSceneObject());
}

void AudioAnimEventReceiver::SetRtpc(std::string_view argument) {
  const auto parts = SplitInTwo(argument, "SetRtpc", "name,rtpc");
  if (!parts) return;
  const auto& [parameter, spelling] = *parts;
  // Parsed before a route is chosen, so both get a checked number. "Speed,0.5" sets Speed to 0.5;
  // "Speed,fast" warns and sets nothing.
  const std::optional<double> value = text::TryParse<double>(spelling);
  if (!value) return Log::Warning("SetRtpc: the parameter value \"{}\" is not valid", spelling);
  if (Slots().SetRTPCValue) return Slots().SetRTPCValue(parameter, *value, GetSceneObject());
  // Only this route narrows the value to 32 bits; the slot takes the double as it is.
  SoundEvents::SetParameter(parameter, static_cast<float>(*value), GetSceneObject());
}

void DescribeSoundBehaviours(reflect::Registry& types) {
  types.Class<SimpleAmbient, Component>("Framework.SimpleAmbient")
      .Field("EnableEvent", &SimpleAmbient::EnableEvent)
      .Field("DisableEvent", &SimpleAmbient::DisableEvent)
      .Field("SwitchGroup", &SimpleAmbient::SwitchGroup)
      .Field("SwitchName", &SimpleAmbient::SwitchName)
      .Field("RtpcName", &SimpleAmbient::RtpcName)
      .Field("RtpcValue", &SimpleAmbient::RtpcValue);

  types.Class<UIPlaySound, Component>("Framework.UIPlaySound")
      .Field("Event", &UIPlaySound::Event)
      .Field("trigger", &UIPlaySound::trigger);
  using enum UIPlaySound::Trigger;
  // The enumerators are named without their class because of the `using enum` above, which holds
  // to the end of this function.
  types.Enum<OnClick, OnEnter, OnExit, OnEnable, OnDisable>("Framework.UIPlaySound.Trigger");

  types.Class<TriggerSoundPlay, Component>("TriggerSoundPlay")
      .Field("enterSoundName", &TriggerSoundPlay::enterSoundName)
      .Field("exitSoundName", &TriggerSoundPlay::exitSoundName);

  types.Class<AudioAnimEventReceiver, Component>("Sound.AudioAnimEventReceiver")
      .Field("AudioEngineManager", &AudioAnimEventReceiver::AudioEngineManager, reflect::kUnstored)
      .Method("StopAll", &AudioAnimEventReceiver::StopAll)
      .Method("PostEvent", &AudioAnimEventReceiver::PostEvent)
      .Method("SetSwitch", &AudioAnimEventReceiver::SetSwitch)
      .Method("SetRtpc", &AudioAnimEventReceiver::SetRtpc);
}

}  // namespace quorvel
