#pragma once

#include <vector>

#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"

namespace quorvel {

/// On an animator's state: reports it to the `LotteryManager` when it is entered.
class LotteryBehaviour : public StateListener {
 public:
  void OnEntered(StateAnimator& animator, const StateInfo& state) override;
};

/// The reporting state that an animator entered last.
struct AnimatorInfo {
  Handle<StateAnimator> animator;
  StateInfo stateInfo;
};

/// Knows, for each animator, the reporting state that it entered last. It listens between `Init` and `Release`.
class LotteryManager : public Singleton<LotteryManager> {
 public:
  /// Listens to the lottery animators' open state, until `Release`.
  void Init();
  void Release();
  /// Remembers the state that the animator entered last.
  void OnLotteryOpenStateEnter(StateAnimator& animator, const StateInfo& stateInfo);
  /// Nothing for none.
  void SetTrigger(const Handle<StateAnimator>& animator, std::string_view trigger);
  /// Whether the state that the animator entered last has that name; false for one not seen.
  bool IsName(const Handle<StateAnimator>& animator, std::string_view name) const;
  /// Forgets every animator.
  void Clear() { _animators.clear(); }

 private:
  /// One record for each animator, in the order of their first reports.
  std::vector<AnimatorInfo> _animators;
};

void DescribeLottery(reflect::Registry& types);

}  // namespace quorvel
