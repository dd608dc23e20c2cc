#pragma once

#include <string>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/event_data.h"
#include "engine/widgets/events/widget_event.h"

namespace quorvel {

class EventHandlerCell;

/// Bits of a manager's mask.
struct EventHandlerType {
  static constexpr int PointerEnter = 1, PointerExit = 2, PointerDown = 4, PointerUp = 8, PointerClick = 16;
  static constexpr int Enable = 32, Start = 64, Disable = 128, Destroy = 256;
};

struct EventMappingItem {
  int handlerFlag = 0;
  std::string handlerTypeName;
};

/// Raises one event for each pointer or life-cycle event in its mask. Pointer events come through cells beside it.
class EventHandlerManagerBase : public Component {
 public:
  /// For the editor: destroys its cells and fills the two lists.
  virtual void Reset();
  void OnReset() override { Reset(); }
  /// Takes the cell's flag out of the mask.
  void RemoveCell(const Handle<EventHandlerCell>& cell);
  void OnEvent(int flag);
  void AddListener(const Callback<void()>& listener);
  void RemoveLisener(const Callback<void()>& listener);
  void RemoveAllListeners();

  int mask = 0;
  /// For the editor: the names of the bits, and the class of the cell that serves each.
  std::vector<std::string> flagMasks;
  std::vector<EventMappingItem> baseEventMapping;
  Ref<PlainEvent> onEvent = MakeRef<PlainEvent>("onEvent");
  /// 0 never raises.
  int flagEnable = EventHandlerType::Enable;
  int flagStart = EventHandlerType::Start;
  int flagDisable = EventHandlerType::Disable;
  int flagDestroy = EventHandlerType::Destroy;

 protected:
  EventHandlerManagerBase() = default;
  virtual void InitMapping();
  virtual void InitMasks();
  void AddMapping(int flag, std::string_view cellClass);

  void OnEnable() override { OnEvent(flagEnable); }
  void OnFirstFrame() override { OnEvent(flagStart); }
  void OnDisable() override { OnEvent(flagDisable); }
  void OnDestroy() override { OnEvent(flagDestroy); }
};

/// Passes one kind of pointer event to a manager.
class EventHandlerCell : public Component {
 public:
  void AttachManager(Handle<EventHandlerManagerBase> owner, int ownFlag);
  virtual void OnEvent();

  int flag = 0;
  Handle<EventHandlerManagerBase> manager;

 private:
  void OnFirstFrame() override { SetEnabled(static_cast<bool>(manager)); }
};

struct EventHandlerCellPointerClick : EventHandlerCell, HandlesPointerClick {
  void OnPointerClick(PointerData&) override { OnEvent(); }
};
struct EventHandlerCellPointerDown : EventHandlerCell, HandlesPointerDown {
  void OnPointerDown(PointerData&) override { OnEvent(); }
};
struct EventHandlerCellPointerEnter : EventHandlerCell, HandlesPointerEnter {
  void OnPointerEnter(PointerData&) override { OnEvent(); }
};
struct EventHandlerCellPointerExit : EventHandlerCell, HandlesPointerExit {
  void OnPointerExit(PointerData&) override { OnEvent(); }
};
struct EventHandlerCellPointerUp : EventHandlerCell, HandlesPointerUp {
  void OnPointerUp(PointerData&) override { OnEvent(); }
};

class OnEnableEvent : public Component {
 public:
  Ref<PlainEvent> onEnableEvent = MakeRef<PlainEvent>("onEnableEvent");
  Ref<PlainEvent> onDisableEvent = MakeRef<PlainEvent>("onDisableEvent");

 private:
  void OnEnable() override { onEnableEvent->Raise(); }
  void OnDisable() override { onDisableEvent->Raise(); }
};

/// Reports changes of its object's own active flag, whatever its parents do. An `EnableSelfEventMan` above drives it.
class OnEnableSelfEvent : public Component {
 public:
  bool oldActive() const { return _oldActive; }
  void Tick();

  Ref<PlainEvent> onEnableEvent = MakeRef<PlainEvent>("onEnableEvent");
  Ref<PlainEvent> onDisableEvent = MakeRef<PlainEvent>("onDisableEvent");

 private:
  void OnCreate() override;

  bool _oldActive = false;
};

class EnableSelfEventMan : public Component {
  void OnCreate() override;
  void OnFrame() override;

  std::vector<Handle<OnEnableSelfEvent>> _items;
};

/// Deactivates its object after `duration` seconds of game time, then acts on it and disables itself.
class TimerComponent : public Component {
 public:
  enum class Event { None, Destroy, Disable, Enable };

  float duration = 0;
  Event TimerEvent = Event::None;

 private:
  void OnEnable() override { _time = 0; }
  void OnFrame() override;

  float _time = 0;
};

/// Sends a message to its object as it starts.
class MesssageSenderComponent : public Component {
 public:
  std::string MessageName;

 private:
  void OnFirstFrame() override;
};

/// Templates carry it; it does nothing. The helpers that would copy its object and add a timer, a sender and a blocker
/// to the copy had no caller, so it has none of them.
struct DelayDisableTweensBehaviour : Component {
  float delay = 0;
};

void DescribeEventHandlers(reflect::Registry& types);

}  // namespace quorvel
