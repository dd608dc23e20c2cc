/*
 * Restarts a set of tweens when a scheduler's event is raised, and reports when the set has
 * finished. The event reaches `PlayAndResetToBeginning`, which asks the concrete scheduler for its
 * choice through `_GetTweens`, hooks a one-shot callback into each tween and counts those it waits
 * for. The choice is a fixed group, a group drawn by weight, or several single tweens drawn by
 * weight. The random kinds need a random source, made when they are enabled, before they can draw.
 * A separate component destroys schedulers that react to given events.
 */
#include "ui/tweens/schedulers.h"

#include <numeric>

#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "ui/tweens/event_delegate.h"
#include "ui/tweens/tweener.h"

namespace quorvel {
namespace {

// Adds in 64 bits and caps the result, so large weights cannot overflow: two of 2000000000 give
// 2147483647.
int SumOf(const std::vector<int>& weights) {
  return static_cast<int>(std::min<int64_t>(std::accumulate(weights.begin(), weights.end(), int64_t{0}), INT32_MAX));
}

}  // namespace

void UIScheduler::OnFirstFrame() {
  // Set before the base class raises the start event, so its listeners find `root` filled. Until
  // then `GetTweeners` falls back to the same object.
  if (!root) root = GetSceneObject();
  EventHandlerManagerBase::OnFirstFrame();
}

UIScheduler::Tweens UIScheduler::GetTweeners() const {
  return (root ? root : GetSceneObject())->GetComponentsInChildren<UITweener>(true);
}

UIScheduler::Tweens UIScheduler::TweensOfGroup(int group, bool refillEmpty) {
  // Comparing the first tween is enough to notice a request for another group, because a cache is
  // filled with a single group. An empty or destroyed first entry does not count as stale.
  const bool stale = _tweens && !_tweens->empty() && (*_tweens)[0] && (*_tweens)[0]->tweenGroup != group;
  if (!_tweens || stale || (refillEmpty && _tweens->empty())) {
    _tweens = GetTweeners();
    std::erase_if(*_tweens, [&](const auto& tween) { return tween->tweenGroup != group; });
  }
  return *_tweens;
}

void UIScheduler::PlayAndResetToBeginning() {
  const std::optional<Tweens> chosen = _GetTweens();
  // Returning before the count is reset lets a run in progress still report its end. An empty
  // choice, by contrast, sets the count to 0.
  if (!chosen) return;
  _waitOnFinishedCount = 0;
  for (const Handle<UITweener>& tween : *chosen) {
    if (!tween) continue;
    // Tweens on inactive objects are started below but not waited for.
    if (tween->GetSceneObject()->ActiveSelf()) ++_waitOnFinishedCount;
    // An equal entry is not added twice, so restarting a tween that has not finished still leaves
    // one callback on it.
    EventDelegate::Add(tween->onFinished, EventDelegate(EventDelegate::Callback(this, &UIScheduler::_OnTweenFinished)),
                       true);
    tween->Play(forward);
    // The handle is tested again in case playing the tween led to its destruction.
    if (tween) tween->ResetToBeginning();
  }
}

void UIScheduler::_OnTweenFinished() {
  // Compares the count before lowering it: from 3, the calls see 3, 2 and 1, and the third raises.
  // Further calls see 0 or less and raise nothing.
  if (_waitOnFinishedCount-- == 1 && onFinished) onFinished->Raise();
}

void UIScheduler::Toggle() {
  // Asks for a new choice, so a random scheduler draws again here and may toggle other tweens than
  // those it last played.
  for (const Handle<UITweener>& tween : _GetTweens().value_or(Tweens())) {
    if (tween) tween->Toggle();
  }
}

// Only switches tweens off, without rewinding them. It starts from its own object even when `root`
// is another, and passes over inactive objects.
void UIScheduler::ResetToBeginning() {
  for (const Handle<UITweener>& tween : GetSceneObject()->GetComponentsInChildren<UITweener>())
    tween->SetEnabled(false);
}

void UIScheduler::Reset() {
  EventHandlerManagerBase::Reset();
  ResetToBeginning();
}

// Seeded from the shared source rather than the clock, so that a driven source drives the draws too.
void UIRandomScheduler::OnEnable() {
  // Has to come before the base call, which raises the enable event: a draw made by it would find
  // no source and choose nothing.
  _random.emplace(RandomSource::Shared().NextBits());
  UIScheduler::OnEnable();
}

void UIRandomScheduler::OnFirstFrame() {
  UIScheduler::OnFirstFrame();
  _CheckParams();
  // Replaced after the base call, so a draw made by the start event still uses the source from
  // `OnEnable`.
  _random.emplace(RandomSource::Shared().NextBits());
}

void UIRandomScheduler::_CheckParams() {
  for (int& weight : weights) weight = std::max(weight, 1);
  // Weights of {0, 5} become {1, 5} with a sum of 6. Later changes of the weights do not alter a
  // sum of 1 or more; without weights it stays 0 and is taken again at the next call.
  if (_sum < 1) _sum = SumOf(weights);
}

std::vector<int> UIRandomScheduler::Chances() const {
  std::vector<int> chances;
  // Deals out the kept sum from the front: with a sum of 10, weights of {3, 4, 5} give {3, 4, 3}.
  for (int left = _sum; const int weight : weights) left -= chances.emplace_back(std::min(weight, left));
  return chances;
}

std::optional<size_t> UIRandomScheduler::Pick(const std::vector<int>& chances, int total) {
  if (!_random) return std::nullopt;
  int lot = _random->Range(0, total);
  for (size_t position = 0; position < chances.size(); ++position) {
    // With chances of {3, 4, 3}, lot 5 becomes 2, then -2, and picks position 1. A chance of 0
    // cannot turn the lot negative, so its position is never picked.
    if ((lot -= chances[position]) < 0) return position;
  }
  return std::nullopt;
}

std::optional<UIScheduler::Tweens> UIRandomTweenGroupScheduler::_GetTweens() {
  _CheckParams();
  const std::optional<size_t> position = Pick(weights, _sum);
  // A group of -1 is a lot that plays nothing: weights {1, 3} with groups {2, -1} leave three lots
  // of four without effect. Weights beyond the last group act the same way.
  if (!position || *position >= tweenGroups.size() || tweenGroups[*position] == -1) return std::nullopt;
  return TweensOfGroup(tweenGroups[*position], true);
}

// What has been drawn loses its chance, which leaves the others' odds as they are and makes every draw count.
std::optional<UIScheduler::Tweens> UIRandomTweenScheduler::_GetTweens() {
  // The clamped number is written back to the field: 5 with three tweens becomes 3.
  ChooseNumber = Clamp<int>(ChooseNumber, 0, tweeners.size());
  _CheckParams();
  if (ChooseNumber == std::ssize(tweeners)) return tweeners;

  Tweens chosen;
  std::vector<int> chances = Chances();
  // Tweens without a weight get a chance of 0 and are not drawn; surplus weights are dropped.
  chances.resize(tweeners.size());
  while (std::ssize(chosen) < ChooseNumber) {
    for (size_t position = 0; position < chances.size(); ++position) {
      // Comparing tweens rather than positions also rules out a tween that is listed twice.
      if (!tweeners[position] || std::ranges::count(chosen, tweeners[position]) != 0) chances[position] = 0;
    }
    // The total is summed anew for each draw: after position 1 of {2, 3, 5} is taken, {2, 0, 5} is
    // drawn from 7 lots.
    const std::optional<size_t> position = Pick(chances, SumOf(chances));
    if (!position) break;
    chosen.push_back(tweeners[*position]);
  }
  return chosen;
}

void UISchedulerMessageBlocker::Do() {
  for (const Handle<UIScheduler>& scheduler : GetSceneObject()->GetComponentsInChildren<UIScheduler>()) {
    // One shared bit is enough: a `When` of 32 hits a mask of 33 but not one of 64. The component
    // is destroyed, not its object.
    if ((scheduler->mask & When) != 0) Destroy(scheduler);
  }
}

void DescribeSchedulers(reflect::Registry& types) {
  types.Class<UIScheduler, EventHandlerManagerBase>("Ovanti.UI.UIScheduler")
      .Field("forward", &UIScheduler::forward)
      .Field("onFinished", &UIScheduler::onFinished)
      .Field("root", &UIScheduler::root)
      .Method("PlayAndResetToBeginning", &UIScheduler::PlayAndResetToBeginning)
      .Method("Toggle", &UIScheduler::Toggle)
      .Method("ResetToBeginning", &UIScheduler::ResetToBeginning);
  // Templates set what a scheduler chooses from; scripts reach only the groups and weights of the random group kind.
  types.Class<UITweenScheduler, UIScheduler>("Ovanti.UI.UITweenScheduler")
      .Field("tweenGroup", &UITweenScheduler::tweenGroup, reflect::kHidden);
  // `weights` belongs to this class but is described by each kind below, because it is hidden in
  // one and open in the other.
  types.Class<UIRandomScheduler, UIScheduler>("Ovanti.UI.UIRandomScheduler");
  types.Class<UIRandomTweenGroupScheduler, UIRandomScheduler>("Ovanti.UI.UIRandomTweenGroupScheduler")
      .Field("weights", &UIRandomTweenGroupScheduler::weights)
      .Field("tweenGroups", &UIRandomTweenGroupScheduler::tweenGroups);
  types.Class<UIRandomTweenScheduler, UIRandomScheduler>("Ovanti.UI.UIRandomTweenScheduler")
      .Field("weights", &UIRandomTweenScheduler::weights, reflect::kHidden)
      .Field("tweeners", &UIRandomTweenScheduler::tweeners, reflect::kHidden)
      .Field("ChooseNumber", &UIRandomTweenScheduler::ChooseNumber, reflect::kHidden);
  types.Class<UISchedulerMessageBlocker, Component>("Ovanti.UI.UISchedulerMessageBlocker")
      .Field("When", &UISchedulerMessageBlocker::When)
      .Method("Do", &UISchedulerMessageBlocker::Do);
}

}  // namespace quorvel
