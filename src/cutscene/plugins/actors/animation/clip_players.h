#pragma once

#include "cutscene/plugins/actors/animation/animation.h"

namespace quorvel {
class AnimatorGraph;
class OverrideGraph;
}  // namespace quorvel

namespace quorvel::cinema::plugins {

/// What both clip players share: the clip table, the looks that choose a clip's variant, and the keys playing.
class AnimationHandlerBase : public IAnimationHandler {
 public:
  /// `gender` is -1 for a target that is not a player.
  AnimationHandlerBase(Ref<CinemaUnit> cinemaUnit, int gender, int growStage, std::string_view debugName);

  void SetCinemaUnit(const Ref<CinemaUnit>& unit) override { _cinemaUnit = unit; }
  void SetAnimClips(std::shared_ptr<const AnimClipTable> table) override;
  /// Plays the variant of the key's clip for the handler's looks; nothing for a clip the table lacks.
  void PlayAnimation(const AnimationParams& params) override;
  void Release() override;
  /// Copies the playing and the queued key, each only when it names a clip.
  void GetPlayingAnimClips(Handle<SceneObject> target, AnimationParams& playing, AnimationParams& queued) override;

  /// A name ending in "_m" or "_w" takes the ending of gender 1 or 2; the grow stage takes no part.
  static std::string FixRealAnimNameWithPlayerGenderAndGrow(int gender, int growStage, std::string name);

 protected:
  virtual void _OnSetAnimClips() {}
  virtual void _PlayAnim(const Ref<MotionClip>& clip, const AnimationParams& params) = 0;
  virtual void _Release() = 0;
  /// The clip that `PlayAnimation` picks for that entry of the table.
  Ref<MotionClip> _PickClip(const std::string& name, const AnimClipSlots& slots) const;

  Ref<CinemaUnit> _cinemaUnit;
  int _playerGender;
  int _playerGrowstage;
  std::string _debugName;
  std::shared_ptr<const AnimClipTable> _animClips;
  Ref<MotionClip> _playingAnimClip;
  AnimationParams _lastPlayingParams;
  AnimationParams _nextQueueAnimParam;
};

/// Plays clips on a legacy clip player, which holds the cutscene's clips as named states while the cutscene owns it.
class AnimationHandler final : public AnimationHandlerBase {
 public:
  AnimationHandler(Ref<CinemaUnit> cinemaUnit, Handle<ClipPlayer> anim, int gender, int growStage,
                   bool playAutomatically, bool animatePhysics, PoseCulling cullingType, std::string_view debugName);

  /// Sets the state's time from the seconds since the key; a looping clip wraps, another stops at its end.
  void UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) override;
  Handle<ClipPlayer> AnimationComponent() const override { return _anim; }
  Handle<StateAnimator> AnimatorComponent() const override { return nullptr; }

 private:
  void _OnSetAnimClips() override;
  void _PlayAnim(const Ref<MotionClip>& clip, const AnimationParams& params) override;
  void _Release() override;
  void _RemoveAllClips();

  std::string _lastAnimClipName;
  bool _playAutomatically = true;
  bool _animatePhysics = false;
  PoseCulling _cullingType = PoseCulling::SkipPose;
  Handle<ClipPlayer> _anim;
  std::vector<Ref<MotionClip>> _cacheReplacedOldClipList;
  std::vector<Ref<MotionClip>> _cacheClearClipList;
  bool _cachePlayAutomatically = true;
  bool _cacheAnimatePhysics = false;
  PoseCulling _cacheAnimCullingType = PoseCulling::SkipPose;
};

/// Plays clips on an animator whose override graph has two placeholder states, into which the clips go by turns.
class AnimatorHandler final : public AnimationHandlerBase {
 public:
  static constexpr std::string_view _wholeBodyLayerName = "wholebody_action";
  static constexpr std::string_view _cinemaUpbodyLayerName = "cinema_upbody";
  static constexpr std::string_view _empty_state_name = "empty";
  static constexpr std::string_view _cinema_state1_name = "cinema_1";
  static constexpr std::string_view _cinema_state2_name = "cinema_2";
  static constexpr std::string_view _empty_action_cinema1 = "empty_action_cinema_1";
  static constexpr std::string_view _empty_action_cinema2 = "empty_action_cinema_2";

  AnimatorHandler(Ref<CinemaUnit> cinemaUnit, Handle<StateAnimator> anim, int gender, int growStage,
                  HumanoidBodyTypes bodyType, bool applyRootMotion, PoseClock updateMode, PoseCulling cullingMode,
                  std::string_view debugName);

  /// Samples the playing clip; when it has ended, the queued key plays.
  void UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) override;
  Handle<ClipPlayer> AnimationComponent() const override { return nullptr; }
  Handle<StateAnimator> AnimatorComponent() const override { return _anim; }
  Handle<StateAnimator> Animator() const { return _anim; }

 private:
  /// False while the animator has no override graph.
  bool _AdoptOverrideController();
  void _PlayAnim(const Ref<MotionClip>& clip, const AnimationParams& params) override;
  void _Release() override;

  Handle<StateAnimator> _anim;
  Handle<Transform> _animTrans;
  Ref<AnimatorGraph> _oldRuntime;
  Ref<OverrideGraph> _overriderController;
  Ref<MotionClip> _empty_action_cinema1_default;
  Ref<MotionClip> _empty_action_cinema2_default;
  int _wholeBodyLayerIndex = -1;
  int _cinemaUpbodyLayerIndex = -1;
  bool _leftState = true;
  HumanoidBodyTypes _clientHumanoidBodyType = HumanoidBodyTypes::WholeBody;
  bool _cacheApplyRootMotion = false;
  PoseClock _cacheUpdateMode = PoseClock::Frame;
  PoseCulling _cacheCullingMode = PoseCulling::SkipPose;
};

/// Lets the animation controller make these players.
void InstallAnimationHandlers();

}  // namespace quorvel::cinema::plugins
