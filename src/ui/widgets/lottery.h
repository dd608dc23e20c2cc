#pragma once

#include <vector>

#include "core/singleton.h"
#include "engine/animation/state_animator.h"
#include "engine/animation/state_graph.h"
#include "engine/reflect/forward.h"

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
  void Init();
  void Release();
  void OnLotteryOpenStateEnter(StateAnimator& animator, const StateInfo& stateInfo);
  void SetTrigger(const Handle<StateAnimator>& animator, std::string_view trigger);
  bool IsName(const Handle<StateAnimator>& animator, std::string_view name) const;
  void Clear() { _animators.clear(); }

 private:
  /// One record for each animator, in the order of their first reports.
  std::vector<AnimatorInfo> _animators;
};

void DescribeLottery(reflect::Registry& types);

}  // namespace quorvel
