#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/reflect/value.h"
#include "engine/scene/component.h"

namespace quorvel {

class EngineObject;

/// A callback without arguments that a template can store: a function, or a component with a described method's name.
class EventDelegate : public Object {
 public:
  using Callback = quorvel::Callback<void()>;
  using List = std::vector<Ref<EventDelegate>>;

  /// One argument of a named method: a fixed value, else a member of `obj` read at the call, else `obj` itself.
  struct Parameter {
    Handle<EngineObject> obj;
    std::string field;
    reflect::Value value;
  };

  EventDelegate() = default;
  explicit EventDelegate(Callback callback) { Set(std::move(callback)); }
  /// A function stays a function, even one of a component's methods: it carries no method name to store, and it equals
  /// another of the same object and method all the same.
  EventDelegate(Handle<Component> component, std::string_view method) : mTarget(component), mMethodName(method) {}

  void Set(Callback callback);
  void Clear() { Set(nullptr); }
  Handle<Component> target() const { return mTarget; }
  /// Forgets the parameters.
  void SetTarget(Handle<Component> component);
  const std::string& methodName() const { return mMethodName; }
  void SetMethodName(std::string_view name);
  bool isValid() const { return (mRawDelegate && mCachedCallback) || (mTarget && !mMethodName.empty()); }
  bool isEnabled() const { return (mRawDelegate && mCachedCallback) || (mTarget && mTarget->Enabled()); }
  /// What the named method is called with: the bindings as stored, which are fitted to the method when it runs.
  const std::vector<Parameter>& parameters() const { return mParameters; }
  void SetParameters(std::vector<Parameter> parameters);
  bool Equals(const EventDelegate& other) const;
  /// False when there was nothing to call.
  bool Execute();

  /// Adds a copy, unless an equal entry is there; answers the entry.
  static Ref<EventDelegate> Add(List& list, const EventDelegate& entry, std::optional<bool> once = {});
  static bool Remove(List& list, const EventDelegate& entry);
  /// Runs the entries, which may change the list, and drops the one-shot ones. Failures are logged.
  static void ExecuteAll(List& list);
  static bool IsValid(const List& list);

  bool oneShot = false;

 private:
  Handle<Component> mTarget;
  std::string mMethodName;
  std::vector<Parameter> mParameters;
  /// Forgets the method found for the name.
  void Uncache();

  /// Called directly: the function given, or the named method once it has been found, when it takes no arguments.
  Callback mCachedCallback;
  /// Whether a function was given rather than a name.
  bool mRawDelegate = false;
  /// Whether `mCachedCallback` holds the named method.
  bool mCached = false;
};

void DescribeEventDelegate(reflect::Registry& types);

}  // namespace quorvel
