#pragma once

#include <array>
#include <optional>

#include "engine/base/lifetime/event.h"
#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"
#include "engine/scene/engine_object.h"

namespace quorvel {

/// A listener that a template can store: a described method or property of an object.
struct SavedListener {
  Handle<EngineObject> target;
  std::string member;
  /// The first of these that is set is passed; with none, the event's own arguments, if the member takes them.
  std::optional<bool> flag;
  std::optional<double> number;
  std::optional<std::string> text;
  Handle<EngineObject> object;
};

class WidgetEventBase : public Object {
 public:
  /// `name` is the member that holds the event, as scripts know it ("onClick"); logs name it.
  explicit WidgetEventBase(std::string_view name = {}) : _name(name) {}

  /// Called before the run-time listeners; a failure is logged.
  std::vector<SavedListener> saved;

 protected:
  void CallSaved(std::span<const reflect::Value> arguments) const;
  /// Logs the failure of one run-time listener, with the script's trace where a script failed.
  void LogListenerFailure(const CallTarget& listener, const std::exception& failure) const;

 private:
  std::string_view _name;
};

/// An event of a control: saved listeners, then those added at run time. Each listener fails on its own: its failure
/// is logged and the others are called. See `DescribeWidgetEvent` for a new signature.
template <class... Args>
class WidgetEvent : public WidgetEventBase {
 public:
  using Listener = Callback<void(Args...)>;

  using WidgetEventBase::WidgetEventBase;

  void Add(const Listener& listener) { _listeners.Add(listener); }
  bool Remove(const Listener& listener) { return _listeners.Remove(listener); }
  /// Keeps the saved ones.
  void Clear() { _listeners.Clear(); }
  int Count() const { return static_cast<int>(_listeners.Count()); }

  void Raise(Args... args) {
    const Ref self(this);
    if (!saved.empty()) CallSaved(std::array<reflect::Value, sizeof...(Args)>{reflect::Value(args)...});
    _listeners.RaiseEach(
        [this](const CallTarget& listener, const std::exception& failure) { LogListenerFailure(listener, failure); },
        args...);
  }

 private:
  Event<Args...> _listeners;
};

/// Described already, as are the events of a `bool`, an `int`, a `float`, a `Vec2` and a `Ref<PointerData>`.
using PlainEvent = WidgetEvent<>;
using TextEvent = WidgetEvent<const std::string&>;

void DescribeWidgetEvents(reflect::Registry& types);

}  // namespace quorvel
