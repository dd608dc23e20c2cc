/*
 * Runs the listeners stored with a widget event and describes the event types to reflection.
 * `CallSaved` hands each entry to `Call` under its own guard; `Call` finds the member by name on
 * the target's class, then sets a property or invokes a method. Failures of run-time listeners
 * come in through `LogListenerFailure`, which adds the event's name.
 */
#include "engine/widgets/events/widget_event.h"

#include "engine/reflect/member.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/signature.h"
#include "engine/widgets/events/describe_event.h"
#include "engine/widgets/events/event_data.h"

namespace quorvel {
namespace {

// Tests whether each optional is set, not its value, so a `flag` of false is still passed and
// hides a `number` of 3.
std::optional<reflect::Value> OwnArgument(const SavedListener& listener) {
  if (listener.flag) return reflect::Value(*listener.flag);
  if (listener.number) return reflect::Value(*listener.number);
  if (listener.text) return reflect::Value(*listener.text);
  if (listener.object) return reflect::Value(listener.object);
  return std::nullopt;
}

void Call(const SavedListener& listener, std::span<const reflect::Value> arguments) {
  const Ref<EngineObject> target = listener.target.Lock();
  if (!target) return;
  const std::optional<reflect::Value> own = OwnArgument(listener);
  // The span points into `own`, which must therefore live until the call below is done.
  if (own) arguments = {&*own, 1};

  const reflect::TypeInfo& type = reflect::ClassOf(*target);
  const reflect::Member* member = type.Find(listener.member);
  // A property takes the first argument only; any others are dropped.
  if (member && !member->IsMethod()) return reflect::Set(*target, listener.member, At(arguments, 0));
  // Lets an event of an `int` call a method without parameters. A stored argument is never dropped
  // this way.
  if (!own && !reflect::FindMethod(type, listener.member, arguments)) arguments = {};
  reflect::Invoke(*target, listener.member, arguments);
}

}  // namespace

void WidgetEventBase::LogListenerFailure(const CallTarget& listener, const std::exception& failure) const {
  reflect::LogListenerFailure(_name, listener, failure);
}

void WidgetEventBase::CallSaved(std::span<const reflect::Value> arguments) const {
  // A copy, since a listener may edit the list.
  for (const SavedListener& listener : std::vector(saved)) Guarded([&] { Call(listener, arguments); });
}

void DescribeWidgetEvents(reflect::Registry& types) {
  types.Struct<SavedListener>("SavedListener")
      .Field("target", &SavedListener::target)
      .Field("member", &SavedListener::member)
      .Field("flag", &SavedListener::flag)
      .Field("number", &SavedListener::number)
      .Field("text", &SavedListener::text)
      .Field("object", &SavedListener::object);
  types.Class<WidgetEventBase>("WidgetEvent").Field("saved", &WidgetEventBase::saved);
  DescribeWidgetEvent<>(types, "PlainEvent");
  DescribeWidgetEvent<bool>(types, "FlagEvent");
  DescribeWidgetEvent<int>(types, "IndexEvent");
  DescribeWidgetEvent<float>(types, "NumberEvent");
  DescribeWidgetEvent<Vec2>(types, "PointEvent");
  DescribeWidgetEvent<const std::string&>(types, "TextEvent");
  DescribeWidgetEvent<Ref<PointerData>>(types, "PointerEvent");
}

}  // namespace quorvel
