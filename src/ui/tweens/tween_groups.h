#pragma once

#include <optional>
#include <vector>

#include "engine/reflect/forward.h"
#include "engine/scene/component.h"

namespace quorvel {

class SceneObject;
class UITweener;

/// Plays the tweens below an object by their group numbers. Group 0 stands for all of them.
class UITweenGroupManager : public Component {
 public:
  /// Its own object, unless another is set.
  Handle<SceneObject> root();
  /// Collected once, inactive ones included.
  const std::vector<Handle<UITweener>>& tweeners();
  /// Has them collected again.
  void Reset() { _tweeners.reset(); }
  void OnReset() override { Reset(); }

  /// These pass over the tweens of inactive objects.
  void PlayGroup(int group);
  void ResetToBeginningGroup(int group);
  void ResetToBeginningAndPlayGroup(int group);
  /// Numbers with a single comma or blank between them; anything else throws when its turn comes.
  void PlayGroups(std::string_view groups) { ForGroups(groups, &UITweenGroupManager::PlayGroup); }
  void ResetToBeginningGroups(std::string_view groups) {
    ForGroups(groups, &UITweenGroupManager::ResetToBeginningGroup);
  }
  void ResetToBeginningAndPlayGroups(std::string_view groups) {
    ForGroups(groups, &UITweenGroupManager::ResetToBeginningAndPlayGroup);
  }

  /// Each tween waits for the duration of the one before it or, with `ref_delay`, for its delay if it has one.
  void PlayOneByOne(int group, bool ref_delay) { play_one_by_one = {0, group, 0, true, ref_delay}; }
  void ResetToBeginningAndPlayGroupOneByOne(int group);

  Handle<SceneObject> _root;

 private:
  struct SPlayOneByOne {
    double time = 0;
    int group = 0;
    size_t index = 0;
    bool playing = false;
    bool ref_delay = true;
  };

  void OnFrame() override;
  void ForGroup(int group, void (*action)(UITweener&));
  void ForGroups(std::string_view groups, void (UITweenGroupManager::*action)(int));

  std::optional<std::vector<Handle<UITweener>>> _tweeners;
  SPlayOneByOne play_one_by_one;
};

/// Makes one group of the tweens that are active at and below its object when it is first used.
class UITweenerGroupHelper : public Component {
 public:
  const std::vector<Handle<UITweener>>& tweeners();
  /// Reading any of these first gathers the tweens, which takes them into the group.
  int tweenGroup() {
    tweeners();
    return _tweenGroup;
  }
  void SetTweenGroup(int group);
  float delay() {
    tweeners();
    return _delay;
  }
  void SetDelay(float seconds);
  float duration() {
    tweeners();
    return _duration;
  }
  void SetDuration(float seconds);
  void Play(bool forward);
  void ResetToBeginning();

 private:
  friend void DescribeTweenGroups(reflect::Registry& types);
  template <class Action>
  void ForEach(Action action);

  int _tweenGroup = 0;
  float _delay = 0;
  float _duration = 0;
  std::optional<std::vector<Handle<UITweener>>> _tweeners;
};

void DescribeTweenGroups(reflect::Registry& types);

}  // namespace quorvel
