/*
 * Turns state-entry callbacks into a record of the reporting state that each animator entered
 * last. `LotteryBehaviour` raises an event on the shared `GameAdapter`; `LotteryManager`, once
 * subscribed by `Init`, stores the state in `_animators`, where `IsName` looks it up. Entries
 * raised before `Init` or after `Release` are not recorded, and `Release` leaves the existing
 * records in place until `Clear`.
 */
#include "ui/widgets/lottery.h"

#include "core/game_hooks.h"
#include "engine/reflect/registry.h"

namespace quorvel {

void LotteryBehaviour::OnEntered(StateAnimator& animator, const StateInfo& state) {
  GameAdapter::Instance().funLotteryOpenStateEnter.Raise(animator, state);
}

void LotteryManager::Init() {
  GameAdapter::Instance().funLotteryOpenStateEnter.Add(this, &LotteryManager::OnLotteryOpenStateEnter);
}
void LotteryManager::Release() {
  GameAdapter::Instance().funLotteryOpenStateEnter.Remove(this, &LotteryManager::OnLotteryOpenStateEnter);
}

void LotteryManager::OnLotteryOpenStateEnter(StateAnimator& animator, const StateInfo& stateInfo) {
  // An animator that reports again has its record overwritten, so the list grows with the number
  // of animators, not of entries, and `IsName` has one answer for each.
  const auto known = std::ranges::find(_animators, Handle<StateAnimator>(&animator), &AnimatorInfo::animator);
  if (known != _animators.end()) {
    known->stateInfo = stateInfo;
  } else {
    _animators.push_back({&animator, stateInfo});
  }
}

void LotteryManager::SetTrigger(const Handle<StateAnimator>& animator, std::string_view trigger) {
  if (animator) animator->SetTrigger(trigger);
}

bool LotteryManager::IsName(const Handle<StateAnimator>& animator, std::string_view name) const {
  const auto known = std::ranges::find(_animators, animator, &AnimatorInfo::animator);
  return known != _animators.end() && known->stateInfo.HasName(name);
}

void DescribeLottery(reflect::Registry& types) {
  types.Class<LotteryBehaviour, StateListener>("LotteryBehaviour");
  types.Class<LotteryManager>("Client.LotteryManager")
      .StaticProperty("Instance", &LotteryManager::Instance)
      .Method("Init", &LotteryManager::Init)
      .Method("Release", &LotteryManager::Release)
      .Method("OnLotteryOpenStateEnter", &LotteryManager::OnLotteryOpenStateEnter)
      .Method("SetTrigger", &LotteryManager::SetTrigger)
      .Method("IsName", &LotteryManager::IsName)
      .Method("Clear", &LotteryManager::Clear);
}

}  // namespace quorvel
