#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animation_clip_loader.h"
#include "animation/animation_simulator.h"
#include "animation/animator_commands.h"
#include "engine/animation/state_animator.h"

namespace quorvel {

class Actor;
class MoveAnimatorEvent;

/// Drives the state animator of one loaded model: parameters, action clips in simulated states, and the swapping of
/// placeholder clips. Without an animator, or after it is destroyed, setters do nothing.
class AnimatorController : public Object, public IAnimatorController {
 public:
  enum class MOVETYPE {
    WALK_FORWARD,
    WALK_BACK,
    WALK_LEFT,
    WALK_RIGHT,
    RUN_FORWARD,
    RUN_BACK,
    RUN_LEFT,
    RUN_RIGHT,
    JUMP_START,
    JUMP_END
  };

  /// (original, replacement) pairs of the override graph, changed together and applied in one call.
  class AnimationClipOverrides {
   public:
    explicit AnimationClipOverrides(size_t capacity) { _pairs.reserve(capacity); }

    /// Takes the graph's present pairs.
    void Fill(const OverrideGraph& graph);
    /// The replacement of the first pair whose original has that name; none without one.
    Ref<MotionClip> Get(std::string_view originalName) const;
    /// Replaces the clip of the first pair whose original has that name; does nothing without one.
    void Set(std::string_view originalName, Ref<MotionClip> clip);
    const std::vector<ClipOverride>& Pairs() const { return _pairs; }

   private:
    std::vector<ClipOverride> _pairs;
  };

  explicit AnimatorController(const Handle<StateAnimator>& animator);

  /// Gives up the clips that were loaded for placeholders.
  void Release();
  /// Until it is set, changing clips loads nothing.
  void SetFunctionToGetClipPath(AnimationClipLoader::PathFunction function);
  Handle<StateAnimator> GetAnimator() const { return _animator; }
  /// None when the animator has no graph.
  const Ref<OverrideGraph>& GetOverrideController() const { return _overriderController; }
  void Tick();

  // Parameters, by name or by their id in `ParameterNames`.

  /// Sets a target, which `UpdateFloat` approaches.
  void SetFloat(std::string_view name, float value) override;
  void SetFloat(int id, float value);
  /// Negative infinity without an animator or for an unknown id.
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value) override;
  void SetInteger(int id, int value);
  /// Also logs the value, as an error. -1 without an animator or for an unknown id.
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  /// Setting "is_riding" also plays the state "ride" at once.
  void SetBool(std::string_view name, bool value) override;
  void SetBool(int id, bool value);
  void SetTrigger(std::string_view name) override;
  void SetTrigger(int id);
  void UpdateFloat();

  // Layers and states

  /// 0 unless the animator is live.
  int GetLayerCount() const;
  std::string GetLayerName(int index) const;
  int GetLayerIndex(std::string_view name) const;
  void SetLayerWeight(std::string_view layerName, float weight) override;
  /// The duration is in lengths of the current state; 0 plays the state at once.
  void CrossFade(std::string_view stateName, float transitionDuration, int layer) override;
  bool IsInTransition(int layer) const;
  StateInfo GetCurrentAnimatorStateInfo(int layer) const;
  StateInfo GetNextAnimatorStateInfo(int layer) const;
  /// Lets the state changes asked for so far take effect, on every layer.
  void TransferImmedietly(int layer);
  float PlaySpeed() const;
  void SetPlaySpeed(float speed);

  // Action clips

  /// Registers an action clip under its name; the first of a name stays.
  void SetAnimationClip(const Ref<MotionClip>& clip);
  bool HasAnimation(std::string_view name) const { return _clips.Contains(name); }
  Ref<MotionClip> TryGetAnimation(std::string_view name) const { return _clips.GetOr(name); }
  /// Binds a registered clip into a simulator and answers that; null for an empty or unknown name.
  AnimationSimulator* SetAnimationClip(std::string_view actionName, bool isUpbody, bool isLoop);
  void PlayAnimationClip(std::string_view actionName, float fadeTime, bool isUpbody, bool isLoop,
                         std::span<const std::string> layerNames, std::span<const float> layerWeights, float speed);
  void SetPlayActionSpeedRange(float min, float max);
  /// Names the float parameter that carries the speed of actions.
  void SetPlayActionSpeedArg(std::string_view name) { PLAYACTION_SPEED_ARG = name; }
  void SetPlayActionSpeed(float speed) { SetFloat(PLAYACTION_SPEED_ARG, TweenPlaySpeed(speed)); }
  /// The parameter value at which a blend between the range's two speeds lasts as long as `wantScale` asks.
  float TweenPlaySpeed(float wantScale) const;
  /// Ends the looping actions.
  void RestorePlayAction();

  // Placeholder clips. A change list runs placeholder, clip, placeholder, clip, and so on.

  /// Keeps the list for the next tick, in place of one that still waits.
  void BeginChangeClip(std::vector<std::string> changes);
  void BeginChangeClipDo(const std::vector<std::string>& changes);
  /// From `BeginChangeClip` until the tick that leaves no load under way.
  bool IsChangingClip() const { return _isChangingClip; }
  /// The clip that plays for the placeholder: its replacement, or itself.
  Ref<MotionClip> GetStateClip(std::string_view placeholder) const;
  void SetClip(std::string_view originalClipName, const Ref<MotionClip>& clip);
  /// Gives a movement clip without events its step or jump events.
  static void AddAnimationClipEvent(MotionClip& clip, MOVETYPE moveType, std::string_view functionName);

  // Passed on to the `MoveAnimatorEvent` of the animator's object.

  void SetActor(const Weak<Actor>& actor, bool isHostPlayer, bool isDemoPlayer);
  void OnEnterScene();
  void SetEffectOffsetEx(float offset);

  /// Whether commands go to the `ACRecorder`. Switching it on clears that, and either switch records the parameters.
  bool EnableRecord() const { return _enableRecord; }
  void SetEnableRecord(bool enable);

  /// A line for each layer, with the well-known state that it is in; empty while the animator's object is inactive.
  std::string DebugInfo() const;
  std::string GetInstanceName() const { return _animator->Name(); }
  static std::string GetPlaceholderAnimationClip(std::string_view state) { return "empty_" + std::string(state); }
  /// Each string followed by a line break.
  static std::string DebugCombinStrings(std::span<const std::string> strings);

 private:
  using LoadedClip = AnimationClipLoader::LoadedClip;

  void InstallOverrides();
  AnimationSimulator& Simulator(bool isUpbody, bool isLoop);
  void UpdateChangingClips();
  bool CanChangeClips() const { return !_wholebody.IsInTransition() && !_upbody.IsInTransition(); }
  std::span<const Ref<MotionClip>> OnClipsLoaded(std::span<const LoadedClip> loadedClips);
  Ref<MotionClip> OnClipLoaded(const std::string& placeholder, const Ref<MotionClip>& clip);
  void AddMovementEvents(std::string_view placeholder, const Ref<MotionClip>& clip);
  void RecordParameters() const;

  Handle<StateAnimator> _animator;
  Ref<OverrideGraph> _overriderController;
  Handle<MoveAnimatorEvent> _moveAnimatorEvent;
  AnimationSimulator _upbody{*this, true, false};
  AnimationSimulator _wholebody{*this, false, false};
  AnimationSimulator _upbodyLoop{*this, true, true};
  AnimationSimulator _wholebodyLoop{*this, false, true};
  AnimationClipLoader _animationClipLoader;
  /// The targets of float parameters.
  StringMap<float> _floatValues;
  StringMap<Ref<MotionClip>> _clips;
  std::optional<AnimationClipOverrides> _animationClipOverrides;
  std::vector<Ref<MotionClip>> _oldClips;
  std::vector<std::string> _clipsWaitingToChange;
  std::string PLAYACTION_SPEED_ARG;
  float _playactionSpeedMin = 1;
  float _playactionSpeedMax = 1;
  bool _enableRecord = false;
  bool _need_update = false;
  bool _isChangingClip = false;
};

void DescribeAnimatorController(reflect::Registry& types);

}  // namespace quorvel
