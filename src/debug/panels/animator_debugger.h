#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/state_animator.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

/// A panel on an animated object that shows the animator's main parameters and status, cross-fades to named states,
/// plays a short list of cross-fades and sets the movement parameters by hand; it also offers the operations of the
/// game's animator facade, acting on the one animator.
class AnimatorControllerDebuger : public Component {
 public:
  static const std::array<std::string, 7> layers;
  static const std::array<std::string, 8> baseStates;
  static const std::array<std::string, 10> otherStates;
  static constexpr int kIdle = 2147483647;

  void Init(const Handle<StateAnimator>& animator) { _animator = animator; }
  const Handle<StateAnimator>& Animator() const { return _animator; }

  void SetBool(const std::string& name, bool value);
  void SetFloat(const std::string& name, float value);
  void UpdateFloat();
  float GetFloat(const std::string& name);
  void SetInteger(const std::string& name, int value);
  void SetTrigger(const std::string& name);
  bool IsInTransition(int layer);
  float PlaySpeed() const;
  void SetPlaySpeed(float speed);
  StateInfo GetCurrentAnimatorStateInfo(int layer);
  void TransferImmedietly();
  void PlayCrossfadeList();
  void EndRecord();
  static void Error(const std::string& text);
  static void Error(float value);
  std::string DebugInfo();
  std::string GetStateName(const StateInfo& stateInfo) const;
  /// The drop-down list: the open state is the chosen index minus 100.
  static int ComboList(int index, std::span<const std::string> items);
  /// Sets one of the five movement parameters from its text, as its row's button does; a bad number throws.
  void SetRow(const std::string& name, const std::string& value);

  int layer_selected = 0, state_selected = 0;
  std::string _crossFadeTo, _arg, _arg_value;
  std::string _speed = "-1", _move_dir = "1", _is_moving = "1", _ride_action_arg = "0", _is_riding = "0";
  bool _autoInfo = false;
  std::string _lastInfo;
  std::map<std::string, float> _floatValues;
  bool _need_update = false;
  std::vector<std::string> _record;
  int _recordIndex = kIdle;
  float _beginTime = 0;

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnGui() override;

  Handle<StateAnimator> _animator;
};

void DescribeAnimatorDebugger(reflect::Registry& types);

}  // namespace quorvel
