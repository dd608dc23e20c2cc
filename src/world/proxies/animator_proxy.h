#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "world/proxies/cache_value.h"
#include "world/proxies/graph_proxy.h"

namespace quorvel {

class StateAnimator;

// A model's own animation driver is called `AnimatorController` too, so these two have a namespace.
namespace proxies {

class IAnimatorController : public IController {
 public:
  virtual void ResetAnimatorTrigger(std::string_view name) = 0;
  /// Whether the first layer is in the state of that name.
  virtual bool IsAnimatorStateInfoName(std::string_view name) = 0;
  virtual bool PlayAnimatorState(std::string_view state) = 0;
  /// Sets a bool, and fires the trigger of the same name while the state of that name is current.
  virtual void SetAnimatorStateBoolProperty(std::string_view name, bool value) = 0;
  virtual void AnimatorSetTrigger(std::string_view name) = 0;
  virtual void AnimatorSetBool(std::string_view name, bool value) = 0;
  virtual void AnimatorSetInt(std::string_view name, int value) = 0;
  virtual void AnimatorSetFloat(std::string_view name, float value) = 0;
  /// Evaluates the animator at once.
  virtual void ResetAnimator() = 0;
};

/// Sets states and parameters on the animator of a loaded instance; without one it does nothing.
class AnimatorController final : public GraphController, public IAnimatorController {
 public:
  explicit AnimatorController(Node& node);

  void ResetAnimatorTrigger(std::string_view name) override;
  bool IsAnimatorStateInfoName(std::string_view name) override;
  bool PlayAnimatorState(std::string_view state) override;
  void SetAnimatorStateBoolProperty(std::string_view name, bool value) override;
  void AnimatorSetTrigger(std::string_view name) override;
  void AnimatorSetBool(std::string_view name, bool value) override;
  void AnimatorSetInt(std::string_view name, int value) override;
  void AnimatorSetFloat(std::string_view name, float value) override;
  void ResetAnimator() override;

 private:
  static constexpr int _animatorDefaultLayer = 0;

  void _DoReuse() override { ResetAnimator(); }
  Handle<StateAnimator> _Animator() const;

  std::string _clipName;
};

}  // namespace proxies

struct AnimatorCache final : GraphCache {
  template <class T>
  struct Parameter {
    std::string name;
    T value;
  };
  using BoolValue = Parameter<bool>;
  using IntValue = Parameter<int>;
  using FloatValue = Parameter<float>;

  void Reset() override;
  void ClearParameters();

  CacheValue<std::string> currentState;
  std::vector<std::string> triggerCache;
  std::vector<BoolValue> boolCache;
  std::vector<IntValue> intCache;
  std::vector<FloatValue> floatCache;
};

/// The replay plays the last state named, then sets triggers, bools, ints and floats, kind by kind.
class AnimatorProxy final : public TypedGraphProxy<AnimatorCache, proxies::AnimatorController>,
                            public proxies::IAnimatorController {
 public:
  void ResetAnimatorTrigger(std::string_view name) override;
  bool IsAnimatorStateInfoName(std::string_view name) override;
  /// False while waiting, although the state will be played.
  bool PlayAnimatorState(std::string_view state) override;
  /// While waiting, it asks for the state `name` whatever `value` is.
  void SetAnimatorStateBoolProperty(std::string_view name, bool value) override;
  void AnimatorSetTrigger(std::string_view name) override;
  void AnimatorSetBool(std::string_view name, bool value) override;
  void AnimatorSetInt(std::string_view name, int value) override;
  void AnimatorSetFloat(std::string_view name, float value) override;
  void ResetAnimator() override;

 private:
  ProxyOrder _GetOrder() const override { return ProxyOrder::Animator; }
  void _ApplyCacheValues() override { _ApplyCurrentState(); }
  /// Plays the recorded state, then gives the controller the recorded triggers, bools, ints and floats, kind by kind.
  void _ApplyCurrentState();
};

}  // namespace quorvel
