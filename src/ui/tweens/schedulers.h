#pragma once

#include <optional>
#include <vector>

#include "engine/base/math/random.h"
#include "engine/reflect/forward.h"
#include "engine/scene/component.h"
#include "engine/widgets/events/widget_event.h"
#include "ui/tweens/event_handlers.h"

namespace quorvel {

class SceneObject;
class UITweener;

/// Restarts a choice of tweens on each event in its mask, and raises `onFinished` when the active ones have finished.
class UIScheduler : public EventHandlerManagerBase {
 public:
  using Tweens = std::vector<Handle<UITweener>>;

  void PlayAndResetToBeginning();
  void Toggle();
  /// Disables the tweens at and below its object.
  void ResetToBeginning();
  void Reset() override;
  /// All at and below `root`, inactive ones included.
  Tweens GetTweeners() const;

  bool forward = true;
  /// Made with the scheduler, so that scripts and templates add to it without making it; an empty one raises nothing.
  Ref<PlainEvent> onFinished = MakeRef<PlainEvent>("onFinished");
  /// Its own object, unless another is set.
  Handle<SceneObject> root;

 protected:
  /// None when there is nothing to choose from, which leaves a run that is going as it is.
  virtual std::optional<Tweens> _GetTweens() = 0;
  /// Cached until the first one cached is in another group; an empty cache is filled again only when asked.
  Tweens TweensOfGroup(int group, bool refillEmpty);
  void OnCreate() override { AddListener({this, &UIScheduler::PlayAndResetToBeginning}); }
  void OnFirstFrame() override;

 private:
  void _OnTweenFinished();

  int _waitOnFinishedCount = 0;
  std::optional<Tweens> _tweens;
};

class UITweenScheduler : public UIScheduler {
 public:
  int tweenGroup = 0;

 private:
  std::optional<Tweens> _GetTweens() override { return TweensOfGroup(tweenGroup, false); }
};

/// The base of the schedulers that draw by weight.
class UIRandomScheduler : public UIScheduler {
 public:
  /// Below 1 counts as 1. Their sum is taken once.
  std::vector<int> weights;

 protected:
  void _CheckParams();
  /// The weights as far as the kept sum reaches.
  std::vector<int> Chances() const;
  /// A position drawn from `total` lots, of which `chances` has the first; none for one of the others.
  std::optional<size_t> Pick(const std::vector<int>& chances, int total);

  void OnEnable() override;
  void OnFirstFrame() override;

  int _sum = 0;
  /// Made anew when the scheduler starts and each time it is enabled; none before, which draws nothing.
  std::optional<RandomSource> _random;
};

/// Plays one of several groups.
class UIRandomTweenGroupScheduler : public UIRandomScheduler {
 public:
  std::vector<int> tweenGroups;

 private:
  std::optional<Tweens> _GetTweens() override;
};

/// Plays `ChooseNumber` different tweens, or as many as can be drawn.
class UIRandomTweenScheduler : public UIRandomScheduler {
 public:
  Tweens tweeners;
  int ChooseNumber = 0;

 private:
  std::optional<Tweens> _GetTweens() override;
};

/// When enabled, destroys the schedulers at and below its object that react to one of the events in `When`.
class UISchedulerMessageBlocker : public Component {
 public:
  void Do();

  int When = EventHandlerType::Enable;

 private:
  void OnEnable() override { Do(); }
};

void DescribeSchedulers(reflect::Registry& types);

}  // namespace quorvel
