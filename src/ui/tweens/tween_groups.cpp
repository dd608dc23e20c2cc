/*
 * Plays, rewinds and adjusts many tweens at once. The manager selects by group number from a list
 * that it collects once, and passes each match to a small action function; it can also run a group
 * in sequence, one tween after another, driven by its frame hook. The helper works the other way
 * round: it gathers the tweens of its own object into one group and writes its settings to them
 * all. Both fill their lists at first use.
 */
#include "ui/tweens/tween_groups.h"

#include "engine/base/text/text.h"
#include "engine/reflect/registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "ui/tweens/tweener.h"

namespace quorvel {
namespace {

/// What is done to each tween of a group.
using DoSomeTween = void (*)(UITweener& tween);

/// Separates the numbers of a list of groups.
constexpr std::string_view delimiter = ", ";

// Group 0 matches every tween, so tweens whose own number is 0 cannot be addressed apart from the
// rest. Empty handles match nothing.
bool IsIn(const Handle<UITweener>& tween, int group) { return tween && (group == 0 || tween->tweenGroup == group); }

void PlayTweener(UITweener& tween) { tween.Play(true); }

void ResetToBeginningTweener(UITweener& tween) {
  tween.ResetToBeginning();
  // Keeps the tween standing at its beginning instead of running on from there.
  tween.SetEnabled(false);
}

void ResetToBeginningAndPlayTweener(UITweener& tween) {
  tween.ResetToBeginning();
  tween.Play(true);
}

}  // namespace

Handle<SceneObject> UITweenGroupManager::root() { return _root ? _root : _root = GetSceneObject(); }

const std::vector<Handle<UITweener>>& UITweenGroupManager::tweeners() {
  // Tweens added later, or a change of `_root`, are not seen until `Reset` drops the list.
  if (!_tweeners) _tweeners = root()->GetComponentsInChildren<UITweener>(true);
  return *_tweeners;
}

void UITweenGroupManager::ForGroup(int group, DoSomeTween action) {
  // Walks a copy, because an action may run code that resets the list. The test looks at the
  // object's own flag, not at its parents.
  for (const Handle<UITweener>& tween : std::vector(tweeners())) {
    if (IsIn(tween, group) && tween->GetSceneObject()->ActiveSelf()) action(*tween);
  }
}

void UITweenGroupManager::ForGroups(std::string_view groups, void (UITweenGroupManager::*action)(int)) {
  // Either character separates, so "1,3" and "1 3" both act on 1 and then on 3. Groups before a
  // piece that fails to parse have already been acted on.
  for (const std::string& piece : text::SplitAny(groups, delimiter)) (this->*action)(text::Parse<int>(piece));
}

void UITweenGroupManager::PlayGroup(int group) { ForGroup(group, &PlayTweener); }

void UITweenGroupManager::ResetToBeginningGroup(int group) { ForGroup(group, &ResetToBeginningTweener); }

void UITweenGroupManager::ResetToBeginningAndPlayGroup(int group) { ForGroup(group, &ResetToBeginningAndPlayTweener); }

void UITweenGroupManager::ResetToBeginningAndPlayGroupOneByOne(int group) {
  // Stops the whole group first, so that tweens later in the sequence wait at their beginning
  // until their turn.
  ResetToBeginningGroup(group);
  PlayOneByOne(group, true);
}

void UITweenGroupManager::OnFrame() {
  SPlayOneByOne& run = play_one_by_one;
  if (!run.playing) return;
  // The next tween starts on the frame after the wait has run out: with a wait of 0.5 and frames
  // of 0.25 seconds, two frames count down and the third starts it.
  if (run.time > 0) {
    run.time -= Time::Delta();
    return;
  }
  while (run.index < tweeners().size()) {
    // The handle is copied, since `Play` may lead to the list being dropped. The index moves on
    // before the group test, so tweens of other groups are passed over without costing a frame.
    const Handle<UITweener> tween = tweeners()[run.index++];
    if (!IsIn(tween, run.group)) continue;
    // With `ref_delay`, a delay of 0.2 and a duration of 1 give a wait of 0.2; a delay of 0 gives
    // 1. It is set before `Play`, after which nothing is written, so a sequence started from there
    // is kept.
    run.time = run.ref_delay && tween->delay != 0 ? tween->delay : tween->duration;
    return tween->Play(true);
  }
  // Reached only after the wait for the last tween is over.
  run.playing = false;
}

const std::vector<Handle<UITweener>>& UITweenerGroupHelper::tweeners() {
  if (!_tweeners) {
    _tweeners = GetSceneObject()->GetComponentsInChildren<UITweener>();
    // Gathering writes the group number alone; `_delay` and `_duration` reach the tweens only
    // through their setters.
    for (const Handle<UITweener>& tween : *_tweeners) tween->tweenGroup = _tweenGroup;
  }
  return *_tweeners;
}

// Goes through `tweeners`, so the first call of any method built on it gathers the tweens and
// changes their group. Those destroyed since are skipped.
template <class Action>
void UITweenerGroupHelper::ForEach(Action action) {
  for (const Handle<UITweener>& tween : tweeners()) {
    if (tween) action(*tween);
  }
}

void UITweenerGroupHelper::SetTweenGroup(int group) {
  // Stored first, so that a gathering set off by the next line already uses the new number.
  _tweenGroup = group;
  ForEach([&](UITweener& tween) { tween.tweenGroup = group; });
}

void UITweenerGroupHelper::SetDelay(float seconds) {
  _delay = seconds;
  ForEach([&](UITweener& tween) { tween.delay = seconds; });
}

void UITweenerGroupHelper::SetDuration(float seconds) {
  _duration = seconds;
  ForEach([&](UITweener& tween) { tween.duration = seconds; });
}

void UITweenerGroupHelper::Play(bool forward) {
  ForEach([&](UITweener& tween) { tween.Play(forward); });
}
void UITweenerGroupHelper::ResetToBeginning() {
  ForEach([](UITweener& tween) { tween.ResetToBeginning(); });
}

void DescribeTweenGroups(reflect::Registry& types) {
  auto manager = types.Class<UITweenGroupManager, Component>("Ovanti.UI.UITweenGroupManager");
  // `_root` is the stored field; `root` is read-only and fills it with the manager's own object
  // when it is unset.
  manager.Field("_root", &UITweenGroupManager::_root, reflect::kHidden)
      .Property("root", &UITweenGroupManager::root)
      .Method("PlayGroup", &UITweenGroupManager::PlayGroup)
      .Method("ResetToBeginningGroup", &UITweenGroupManager::ResetToBeginningGroup)
      .Method("ResetToBeginningAndPlayGroup", &UITweenGroupManager::ResetToBeginningAndPlayGroup)
      .Method("PlayGroups", &UITweenGroupManager::PlayGroups)
      .Method("ResetToBeginningGroups", &UITweenGroupManager::ResetToBeginningGroups)
      .Method("ResetToBeginningAndPlayGroups", &UITweenGroupManager::ResetToBeginningAndPlayGroups)
      .Method("ResetToBeginningAndPlayGroupOneByOne", &UITweenGroupManager::ResetToBeginningAndPlayGroupOneByOne);
  const char* const groups[] = {"Group1", "Group2", "Group3", "Group4", "Group5",
                                "Group6", "Group7", "Group8", "Group9", "Group10"};
  // Names the numbers 1 to 10, so "Group1" is 1. The methods take other numbers too, 0 among them.
  for (int group = 1; group <= 10; ++group) manager.Constant(groups[group - 1], group);
  // The hidden fields hold the stored values, while the properties of the same names use the
  // setters, which also update the tweens.
  types.Class<UITweenerGroupHelper, Component>("Ovanti.UI.UITweenerGroupHelper")
      .Field("_tweenGroup", &UITweenerGroupHelper::_tweenGroup, reflect::kHidden)
      .Field("_delay", &UITweenerGroupHelper::_delay, reflect::kHidden)
      .Field("_duration", &UITweenerGroupHelper::_duration, reflect::kHidden)
      .Property("tweeners", &UITweenerGroupHelper::tweeners)
      .Property("tweenGroup", &UITweenerGroupHelper::tweenGroup, &UITweenerGroupHelper::SetTweenGroup)
      .Property("delay", &UITweenerGroupHelper::delay, &UITweenerGroupHelper::SetDelay)
      .Property("duration", &UITweenerGroupHelper::duration, &UITweenerGroupHelper::SetDuration)
      .Method("Play", &UITweenerGroupHelper::Play)
      .Method("ResetToBeginning", &UITweenerGroupHelper::ResetToBeginning);
}

}  // namespace quorvel
