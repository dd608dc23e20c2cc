#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/lifetime/ref.h"

namespace quorvel {

/// What a `Callback` calls, whatever its signature.
class CallTarget : public Object {
 public:
  /// Whether both stand for the same listener.
  virtual bool IsSame(const CallTarget& other) const { return this == &other; }
  /// False once the listener's object is gone.
  virtual bool IsAlive() const { return true; }
  /// Whether the listener has dealt with its own failure, as a script's listener does by logging it, so that `Event`'s
  /// raise goes on to the others.
  virtual bool TakesFailure(const std::exception&) const { return false; }
};

template <class Signature>
class Callback;

/// A function that can be compared, and so removed from an event again.
///
///     Callback<void(int)> a{this, &Door::OnKnock};     // equal to any other of this object and method
///     Callback<void(int)> b{this, [this](int) {...}};  // equal only to its copies
///     Callback<void(int)> c = [](int) {...};           // has no owner, so it never dies
///
/// The owner is held weakly; once it is gone the callback tests false and a call gives the default result.
template <class Result, class... Args>
class Callback<Result(Args...)> {
 public:
  class Target : public CallTarget {
   public:
    virtual Result Call(Args... args) = 0;
  };

  Callback() = default;
  Callback(std::nullptr_t) {}
  explicit Callback(Ref<Target> target) : _target(std::move(target)) {}
  template <class Function>
  requires(!std::is_same_v<Function, Callback> && std::is_invocable_r_v<Result, Function&, Args...>)
      Callback(Function function)
      : _target(MakeRef<Free<Function>>(std::move(function))) {}
  template <class Owner, class Function>
  Callback(Owner* owner, Function function) : _target(MakeRef<Owned<Owner, Function>>(owner, std::move(function))) {}

  explicit operator bool() const { return _target && _target->IsAlive(); }
  /// Throws when empty. The callback may be reassigned or freed by the call.
  Result operator()(Args... args) const {
    const Ref<Target> target = _target;
    return target->Call(std::forward<Args>(args)...);
  }
  bool operator==(const Callback& other) const {
    return _target && other._target ? _target->IsSame(*other._target) : _target == other._target;
  }
  const Ref<Target>& GetTarget() const { return _target; }

 private:
  template <class Function>
  struct Free final : Target {
    explicit Free(Function called) : function(std::move(called)) {}
    Result Call(Args... args) override { return static_cast<Result>(function(std::forward<Args>(args)...)); }
    bool IsSame(const CallTarget& other) const override {
      if constexpr (std::is_pointer_v<Function>) {
        const auto* free = dynamic_cast<const Free*>(&other);
        return free && free->function == function;
      }
      return this == &other;
    }
    Function function;
  };

  template <class Owner, class Function>
  struct Owned final : Target {
    static constexpr bool kIsMethod = std::is_member_function_pointer_v<Function>;

    Owned(Owner* object, Function called) : owner(object), function(std::move(called)) {}
    Result Call(Args... args) override {
      const Ref<Owner> kept = owner.Lock();
      if (!kept) return Result();
      if constexpr (kIsMethod) {
        return static_cast<Result>((kept.Peek()->*function)(std::forward<Args>(args)...));
      } else {
        return static_cast<Result>(function(std::forward<Args>(args)...));
      }
    }
    bool IsSame(const CallTarget& other) const override {
      if constexpr (kIsMethod) {
        const auto* owned = dynamic_cast<const Owned*>(&other);
        return owned && owned->owner == owner && owned->function == function;
      }
      return this == &other;
    }
    bool IsAlive() const override { return static_cast<bool>(owner); }
    Weak<Owner> owner;
    Function function;
  };

  Ref<Target> _target;
};

/// The part of `Event` that does not depend on its arguments.
class EventBase {
 public:
  EventBase() = default;
  EventBase(const EventBase& other);
  EventBase& operator=(const EventBase& other);
  ~EventBase() { Clear(); }

  /// How many listeners are alive.
  size_t Count() const;
  explicit operator bool() const { return Count() != 0; }
  void Clear();

  /// For bindings, which make targets of the event's own signature.
  void AddTarget(Ref<CallTarget> target);
  bool RemoveTarget(const CallTarget* target);
  bool HasTarget(const CallTarget* target) const;

 protected:
  /// Calls `call(context, target)` for each listener.
  void Visit(void* context, void (*call)(void*, CallTarget&)) const;

 private:
  struct Listeners;
  Ref<Listeners> _listeners;
};

/// A list of listeners, called in the order they were added. Main thread only.
///
/// While it is raised, a listener that is added waits for the next raise, one that is removed or dead is skipped, and
/// the event itself may be freed. A listener's failure ends the raise and reaches the caller, unless the listener takes
/// it itself: a script's listener logs its failure, and the others are called.
template <class... Args>
class Event : public EventBase {
 public:
  using Listener = Callback<void(Args...)>;

  /// Adding a listener twice calls it twice.
  void Add(const Listener& listener) { AddTarget(listener.GetTarget()); }
  /// Removes the last listener equal to this one.
  bool Remove(const Listener& listener) { return RemoveTarget(listener.GetTarget().Get()); }
  bool Contains(const Listener& listener) const { return HasTarget(listener.GetTarget().Get()); }

  template <class Owner, class Function>
  void Add(Owner* owner, Function function) {
    Add(Listener(owner, std::move(function)));
  }
  template <class Owner, class Method>
  bool Remove(Owner* owner, Method method) {
    return Remove(Listener(owner, method));
  }

  void Raise(Args... args) const { RaiseWith(true, args...); }
  /// As `Raise`, but every listener's failure ends the raise and reaches the caller: a script that raises an event
  /// sees what failed, as it does for any call.
  void RaiseToCaller(Args... args) const { RaiseWith(false, args...); }

  /// As `Raise`, but a listener's failure ends only its own call: `onFailure(listener, failure)` hears of it, and the
  /// others are called. Answers whether none failed.
  template <class OnFailure>
  bool RaiseEach(OnFailure&& onFailure, Args... args) const {
    bool held = true;
    auto call = [&](CallTarget& target) {
      try {
        static_cast<typename Listener::Target&>(target).Call(args...);
      } catch (const std::exception& failure) {
        held = false;
        onFailure(static_cast<const CallTarget&>(target), failure);
      }
    };
    Visit(&call, [](void* context, CallTarget& target) { (*static_cast<decltype(call)*>(context))(target); });
    return held;
  }

 private:
  void RaiseWith(bool listenersTakeFailures, Args... args) const {
    auto call = [&](CallTarget& target) {
      try {
        static_cast<typename Listener::Target&>(target).Call(args...);
      } catch (const std::exception& failure) {
        if (!listenersTakeFailures || !target.TakesFailure(failure)) throw;
      }
    };
    Visit(&call, [](void* context, CallTarget& target) { (*static_cast<decltype(call)*>(context))(target); });
  }
};

}  // namespace quorvel
