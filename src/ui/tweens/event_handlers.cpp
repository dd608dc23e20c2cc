/*
 * Turns pointer and life-cycle events into one event that a bit mask filters. A pointer event
 * enters through a cell, which hands its flag to its manager; the manager's own life-cycle hooks
 * hand over theirs directly, and both end in the same test against `mask`. The other components
 * work without a manager: one pair polls an object's active flag, others act when a time has run
 * out or send a message at the start. The last function describes the types to templates and
 * scripts.
 */
#include "ui/tweens/event_handlers.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/messages.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace quorvel {

void EventHandlerManagerBase::Reset() {
  for (const Handle<EventHandlerCell>& cell : GetSceneObject()->GetComponents<EventHandlerCell>()) {
    // Cells of another manager on the same object are left alone.
    if (cell && cell->manager == this) DestroyNow(cell);
  }
  // The mapping only gains the flags it lacks, while the mask names are replaced as a whole.
  InitMapping();
  InitMasks();
}

void EventHandlerManagerBase::InitMapping() {
  AddMapping(EventHandlerType::PointerEnter, "EventHandlerCellPointerEnter");
  AddMapping(EventHandlerType::PointerExit, "EventHandlerCellPointerExit");
  AddMapping(EventHandlerType::PointerDown, "EventHandlerCellPointerDown");
  AddMapping(EventHandlerType::PointerUp, "EventHandlerCellPointerUp");
  AddMapping(EventHandlerType::PointerClick, "EventHandlerCellPointerClick");
}

void EventHandlerManagerBase::InitMasks() {
  // Position n names the bit 1 << n: "PointerClick" is at 4 for 16, "Destroy" at 8 for 256. A
  // change here has to keep that order.
  flagMasks = {"PointerEnter", "PointerExit", "PointerDown", "PointerUp", "PointerClick",
               "Enable",       "Start",       "Disable",     "Destroy"};
}

// Keeps the first entry for a flag, so repeated resets add no duplicates and a class already
// stored for a flag stays.
void EventHandlerManagerBase::AddMapping(int flag, std::string_view cellClass) {
  if (std::ranges::count(baseEventMapping, flag, &EventMappingItem::handlerFlag) == 0)
    baseEventMapping.push_back({flag, std::string(cellClass)});
}

void EventHandlerManagerBase::RemoveCell(const Handle<EventHandlerCell>& cell) {
  // Clears just this cell's bit: a mask of 20 without flag 4 becomes 16. The cell itself is not
  // destroyed.
  if (cell) mask &= ~cell->flag;
}

void EventHandlerManagerBase::OnEvent(int flag) {
  // With a mask of 17, flag 16 gives 16 and raises, while flag 2 gives 0 and does not. A flag of 0
  // fails against every mask.
  if ((flag & mask) != 0 && onEvent) onEvent->Raise();
}

void EventHandlerManagerBase::AddListener(const Callback<void()>& listener) {
  // The field is public and described, so it can have been set to null; removing and clearing then
  // do nothing.
  if (!onEvent) onEvent = MakeRef<PlainEvent>("onEvent");
  onEvent->Add(listener);
}

void EventHandlerManagerBase::RemoveLisener(const Callback<void()>& listener) {
  if (onEvent) onEvent->Remove(listener);
}

void EventHandlerManagerBase::RemoveAllListeners() {
  if (onEvent) onEvent->Clear();
}

void EventHandlerCell::AttachManager(Handle<EventHandlerManagerBase> owner, int ownFlag) {
  if (!owner) return;
  manager = owner;
  flag = ownFlag;
  // A cell without a manager at its first frame has disabled itself, so attaching one has to
  // enable it again.
  SetEnabled(true);
}

void EventHandlerCell::OnEvent() {
  if (manager) manager->OnEvent(flag);
}

void OnEnableSelfEvent::OnCreate() {
  // Starts from the opposite of the present state, so that the tick below sees a change and raises
  // the matching event: an active object starts with false and raises `onEnableEvent`.
  _oldActive = !GetSceneObject()->ActiveSelf();
  Tick();
}

void OnEnableSelfEvent::Tick() {
  const bool active = GetSceneObject()->ActiveSelf();
  // The new state is stored before the event is raised, so a listener that ticks again does not
  // get the same change twice. Two changes between ticks cancel out and go unreported.
  if (std::exchange(_oldActive, active) != active) (active ? onEnableEvent : onDisableEvent)->Raise();
}

// Inactive objects are included, since theirs must be ticked to report becoming active. The list
// is taken once and does not gain components added later.
void EnableSelfEventMan::OnCreate() { _items = GetSceneObject()->GetComponentsInChildren<OnEnableSelfEvent>(true); }

void EnableSelfEventMan::OnFrame() {
  for (const Handle<OnEnableSelfEvent>& item : _items) {
    if (item) item->Tick();
  }
}

void TimerComponent::OnFrame() {
  _time += Time::Delta();
  // With a `duration` of 1.5 and frames of 0.5 seconds the time is up on the third frame; with 0
  // it is up on the first.
  if (_time < duration) return;
  const Handle<SceneObject> object = GetSceneObject();
  object->SetActive(false);
  // `Enable` thus switches the object off and on again, while `None` and `Disable` both leave it
  // inactive.
  if (object && TimerEvent == Event::Enable) object->SetActive(true);
  if (TimerEvent == Event::Destroy) Destroy(object);
  // Otherwise the timer would run again from 0 once the object is active again, at once in the
  // case of `Enable`.
  SetEnabled(false);
}

void MesssageSenderComponent::OnFirstFrame() {
  if (!MessageName.empty() && SendMessage(*GetSceneObject(), MessageName) == 0)
    Log::Error("The message {} has no receiver", MessageName);
}

void DescribeEventHandlers(reflect::Registry& types) {
  types.Class<EventHandlerType>("EventHandlerType")
      .Constant("PointerEnter", EventHandlerType::PointerEnter)
      .Constant("PointerExit", EventHandlerType::PointerExit)
      .Constant("PointerDown", EventHandlerType::PointerDown)
      .Constant("PointerUp", EventHandlerType::PointerUp)
      .Constant("PointerClick", EventHandlerType::PointerClick)
      .Constant("Enable", EventHandlerType::Enable)
      .Constant("Start", EventHandlerType::Start)
      .Constant("Disable", EventHandlerType::Disable)
      .Constant("Destroy", EventHandlerType::Destroy);
  types.Struct<EventMappingItem>("EventMappingItem")
      .Field("handlerFlag", &EventMappingItem::handlerFlag)
      .Field("handlerTypeName", &EventMappingItem::handlerTypeName);
  using Manager = EventHandlerManagerBase;
  // `Mask` is a second name for the same member and is not stored, so the value is saved once.
  types.Class<Manager, Component>("Ovanti.UI.EventHandlerManagerBase")
      .Field("mask", &Manager::mask)
      .Field("flagMasks", &Manager::flagMasks)
      .Field("baseEventMapping", &Manager::baseEventMapping)
      .Field("onEvent", &Manager::onEvent)
      .Field("flagEnable", &Manager::flagEnable)
      .Field("flagStart", &Manager::flagStart)
      .Field("flagDisable", &Manager::flagDisable)
      .Field("flagDestroy", &Manager::flagDestroy)
      .Field("Mask", &Manager::mask, reflect::kUnstored)
      .Method("Reset", &Manager::Reset)
      .Method("RemoveCell", &Manager::RemoveCell)
      .Method("OnEvent", &Manager::OnEvent);
  types.Class<EventHandlerCell, Component>("EventHandlerCell")
      .Field("flag", &EventHandlerCell::flag)
      .Field("manager", &EventHandlerCell::manager)
      .Method("AttachManager", &EventHandlerCell::AttachManager);
  // The cell kinds add no fields. Their names here are the ones that `InitMapping` pairs with the
  // flags.
  types.Class<EventHandlerCellPointerClick, EventHandlerCell>("EventHandlerCellPointerClick");
  types.Class<EventHandlerCellPointerDown, EventHandlerCell>("EventHandlerCellPointerDown");
  types.Class<EventHandlerCellPointerEnter, EventHandlerCell>("EventHandlerCellPointerEnter");
  types.Class<EventHandlerCellPointerExit, EventHandlerCell>("EventHandlerCellPointerExit");
  types.Class<EventHandlerCellPointerUp, EventHandlerCell>("EventHandlerCellPointerUp");
  types.Class<OnEnableEvent, Component>("Ovanti.UI.OnEnableEvent")
      .Field("onEnableEvent", &OnEnableEvent::onEnableEvent)
      .Field("onDisableEvent", &OnEnableEvent::onDisableEvent);
  types.Class<OnEnableSelfEvent, Component>("Ovanti.UI.OnEnableSelfEvent")
      .Field("onEnableEvent", &OnEnableSelfEvent::onEnableEvent)
      .Field("onDisableEvent", &OnEnableSelfEvent::onDisableEvent)
      .Property("oldActive", &OnEnableSelfEvent::oldActive)
      .Method("Tick", &OnEnableSelfEvent::Tick);
  types.Class<EnableSelfEventMan, Component>("Ovanti.UI.EnableSelfEventMan");
  using Ending = TimerComponent::Event;
  types.Enum<Ending::None, Ending::Destroy, Ending::Disable, Ending::Enable>("TimerComponent.Event");
  types.Class<TimerComponent, Component>("TimerComponent")
      .Field("duration", &TimerComponent::duration)
      .Field("TimerEvent", &TimerComponent::TimerEvent);
  types.Class<MesssageSenderComponent, Component>("MesssageSenderComponent")
      .Field("MessageName", &MesssageSenderComponent::MessageName);
  types.Class<DelayDisableTweensBehaviour, Component>("DelayDisableTweensBehaviour")
      .Field("delay", &DelayDisableTweensBehaviour::delay);
}

}  // namespace quorvel
