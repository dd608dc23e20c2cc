#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/event_data.h"

// Components that put sound on a template without code. They reach `AudioEngine` through slots, which stay empty
// while audio is off.

namespace quorvel {

using PlayEventDelegate = Callback<void(std::string_view event, const Handle<SceneObject>&)>;
using SetSwitchesDelegate = Callback<void(std::string_view group, std::string_view state, const Handle<SceneObject>&)>;
using SetRtpcDelegate = Callback<void(std::string_view parameter, double value, const Handle<SceneObject>&)>;
using ResetRtpcDelegate = Callback<void(std::string_view parameter, const Handle<SceneObject>&)>;
using Play2DSoundDelegate = Callback<void(std::string_view event)>;

/// Sounds while it is enabled.
class SimpleAmbient : public Component {
 public:
  struct SlotTable {
    PlayEventDelegate PlayEvent;
    SetSwitchesDelegate OnSetSwitches;
    SetRtpcDelegate OnSetRtpc;
    ResetRtpcDelegate OnResetRtpc;
  };
  static SlotTable& Slots();

  std::string EnableEvent;
  std::string DisableEvent = "StopAll";
  std::string SwitchGroup;
  std::string SwitchName;
  std::string RtpcName;
  double RtpcValue = 0;

 private:
  void OnEnable() override;
  void OnDisable() override;
  void OnDrawGizmos() override;
  void Post(std::string_view event);
};

/// Plays a 2D sound on one pointer or enable event.
class UIPlaySound : public Component,
                    public HandlesPointerClick,
                    public HandlesPointerEnter,
                    public HandlesPointerExit {
 public:
  enum class Trigger { OnClick, OnEnter, OnExit, OnEnable, OnDisable };

  static Play2DSoundDelegate& Play2DSound();

  void OnPointerClick(PointerData& pointer) override;
  void OnPointerEnter(PointerData&) override { _PlaySound(Trigger::OnEnter); }
  void OnPointerExit(PointerData&) override { _PlaySound(Trigger::OnExit); }

  std::string Event;
  Trigger trigger = Trigger::OnClick;

 private:
  void OnEnable() override { _PlaySound(Trigger::OnEnable); }
  void OnDisable() override { _PlaySound(Trigger::OnDisable); }
  void _PlaySound(Trigger happened) const;
};

/// Posts an event when anything enters or leaves its trigger volume.
class TriggerSoundPlay : public Component {
 public:
  void OnTriggerEnter(Collider&) override;
  void OnTriggerExit(Collider&) override;

  std::string enterSoundName;
  std::string exitSoundName;
};

/// Handles the sound events of animation clips. With its slots empty it calls the engine's sound service itself.
class AudioAnimEventReceiver : public Component {
 public:
  static constexpr char Separator = ',';

  struct SlotTable {
    PlayEventDelegate OnPostEvent;
    SetSwitchesDelegate OnSetSwitch;
    SetRtpcDelegate SetRTPCValue;
  };
  static SlotTable& Slots();

  void StopAll() { PostEvent("StopAll"); }
  void PostEvent(std::string_view event);
  /// Takes "group,name".
  void SetSwitch(std::string_view argument);
  /// Takes "name,rtpc".
  void SetRtpc(std::string_view argument);

  bool AudioEngineManager = false;
};

void DescribeSoundBehaviours(reflect::Registry& types);

}  // namespace quorvel
