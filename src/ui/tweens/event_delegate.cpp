#include "ui/tweens/event_delegate.h"

#include <span>

#include "engine/base/lifetime/event.h"
#include "engine/base/log.h"
#include "engine/base/text/text.h"
#include "engine/reflect/member.h"
#include "engine/reflect/registry.h"
#include "engine/scene/engine_object.h"

namespace quorvel {
namespace {

auto FindEqual(EventDelegate::List& list, const EventDelegate& entry) {
  return std::ranges::find_if(list, [&](const auto& listed) { return listed && listed->Equals(entry); });
}

/// A binding with nothing in it gives a value parameter its type's default, and an object parameter none.
reflect::Value ValueOf(const EventDelegate::Parameter& parameter, const reflect::TypeInfo& expected) {
  if (!parameter.value.IsNone()) return parameter.value;
  if (parameter.obj)
    return parameter.field.empty() ? reflect::Value(parameter.obj) : reflect::Get(*parameter.obj, parameter.field);
  switch (expected.kind) {
    case reflect::Kind::Bool:
    case reflect::Kind::Integer:
    case reflect::Kind::Float:
    case reflect::Kind::Enum:
    case reflect::Kind::String:
    case reflect::Kind::Struct:
      return reflect::Value::Default(expected);
    default:
      return {};
  }
}

// Scripts may compare with none, which a reference equals while it has nothing to call.
bool EqualsOrNone(const EventDelegate& self, const EventDelegate* other) {
  return other ? self.Equals(*other) : !self.isValid();
}

}  // namespace

void EventDelegate::Set(Callback callback) {
  SetTarget(nullptr);
  mMethodName.clear();
  mRawDelegate = static_cast<bool>(callback);
  mCachedCallback = std::move(callback);
}

void EventDelegate::SetTarget(Handle<Component> component) {
  mTarget = component;
  Uncache();
  mParameters.clear();
}

void EventDelegate::SetMethodName(std::string_view name) {
  mMethodName = name;
  Uncache();
}

void EventDelegate::SetParameters(std::vector<Parameter> parameters) {
  mParameters = std::move(parameters);
  // The method found without arguments may not be the one that takes these.
  if (std::exchange(mCached, false)) mCachedCallback = nullptr;
}

void EventDelegate::Uncache() {
  mCachedCallback = nullptr;
  mRawDelegate = mCached = false;
}

// Functions compare as functions: by target and name alone, which functions lack, every one would equal every other,
// and a removal would take the first function listed.
bool EventDelegate::Equals(const EventDelegate& other) const {
  if (mRawDelegate || other.mRawDelegate)
    return mRawDelegate == other.mRawDelegate && mCachedCallback == other.mCachedCallback;
  return mTarget == other.mTarget && mMethodName == other.mMethodName;
}

bool EventDelegate::Execute() {
  if (!isValid()) return false;
  if (mRawDelegate || mCached) {
    mCachedCallback();
    return true;
  }
  const reflect::TypeInfo& type = reflect::ClassOf(*mTarget);
  const reflect::Member* named = type.Find(mMethodName);
  if (!named || !named->IsMethod()) {
    Log::Error("Could not find method '{}' on {}", mMethodName, type.Name());
    return false;
  }
  if (named->type != &reflect::TypeOf<void>()) {
    Log::Error("{}.{} must have a 'void' return type.", type.Name(), mMethodName);
    return false;
  }
  const std::span<const reflect::Parameter> expected = named->function.Parameters();
  if (mParameters.empty() || expected.empty()) {
    if (const reflect::Member* method = reflect::FindMethod(type, mMethodName, {})) {
      // Found once; later runs call it without looking it up.
      mCachedCallback = {mTarget.Get(), [method, target = mTarget] { method->Invoke(*target); }};
      mCached = true;
      mCachedCallback();
      return true;
    }
  }
  // Bindings that do not fit the method are made anew, one empty binding for each of its parameters.
  if (mParameters.size() != expected.size()) mParameters.assign(expected.size(), {});
  std::vector<reflect::Value> arguments;
  std::vector<std::string> received;
  for (size_t index = 0; index < mParameters.size(); ++index)
    received.emplace_back(arguments.emplace_back(ValueOf(mParameters[index], *expected[index].type)).Type().Name());
  if (const reflect::Member* method = reflect::FindMethod(type, mMethodName, arguments)) {
    method->Invoke(*mTarget, arguments);
  } else {
    std::vector<std::string> expected;
    for (const reflect::Parameter& parameter : named->function.Parameters())
      expected.emplace_back(parameter.type->Name());
    const auto listed = [](const std::vector<std::string>& names) {
      return names.empty() ? std::string("no arguments") : text::Join(names, ", ");
    };
    Log::Error("Error calling {}.{}: it takes other arguments\n  Expected: {}\n  Received: {}\n", type.Name(),
               mMethodName, listed(expected), listed(received));
  }
  return true;
}

Ref<EventDelegate> EventDelegate::Add(List& list, const EventDelegate& entry, std::optional<bool> once) {
  if (const auto found = FindEqual(list, entry); found != list.end()) return *found;
  const auto copy = entry.mRawDelegate ? MakeRef<EventDelegate>(entry.mCachedCallback)
                                       : MakeRef<EventDelegate>(entry.mTarget, entry.mMethodName);
  copy->mParameters = entry.mParameters;
  copy->oneShot = once.value_or(entry.oneShot);
  return list.emplace_back(copy);
}

bool EventDelegate::Remove(List& list, const EventDelegate& entry) {
  const auto found = FindEqual(list, entry);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

// Walks a copy, so an entry added during the run waits for the next; the one caller, a tween's finish, runs a list
// that nothing is added to while it runs, and a callback that adds itself again cannot keep the walk going.
void EventDelegate::ExecuteAll(List& list) {
  for (const Ref<EventDelegate>& entry : List(list)) {
    if (!entry || std::ranges::count(list, entry) == 0) continue;
    Guarded([&] { entry->Execute(); });
    if (entry->oneShot) std::erase(list, entry);
  }
}

bool EventDelegate::IsValid(const List& list) {
  return std::ranges::any_of(list, [](const auto& entry) { return entry && entry->isValid(); });
}

void DescribeEventDelegate(reflect::Registry& types) {
  types.Struct<EventDelegate::Parameter>("EventDelegate.Parameter")
      .Field("obj", &EventDelegate::Parameter::obj)
      .Field("field", &EventDelegate::Parameter::field)
      .Field("value", &EventDelegate::Parameter::value, reflect::kUnstored);
  // Lists reach scripts as copied tables, on which the list operations would change only the copy; scripts change a
  // tween's list through its own `SetOnFinished`, `AddOnFinished` and `RemoveOnFinished`.
  types.Class<EventDelegate>("EventDelegate")
      .Constructor<>()
      .Constructor<EventDelegate::Callback>()
      .Constructor<Handle<Component>, std::string_view>()
      .Property("target", &EventDelegate::target, &EventDelegate::SetTarget, reflect::kStored)
      .Property("methodName", &EventDelegate::methodName, &EventDelegate::SetMethodName, reflect::kStored)
      .Property("parameters", &EventDelegate::parameters, &EventDelegate::SetParameters,
                reflect::kStored | reflect::kReadOnly)
      .Field("oneShot", &EventDelegate::oneShot)
      .Property("isValid", &EventDelegate::isValid)
      .Property("isEnabled", &EventDelegate::isEnabled)
      .Method("Set", &EventDelegate::Set)
      .Method("Clear", &EventDelegate::Clear)
      .Method("Equals", &EqualsOrNone)
      .Method("Execute", &EventDelegate::Execute);
}

}  // namespace quorvel
