#pragma once

#include <array>
#include <memory>
#include <optional>

#include "cutscene/core/player/client_proxy.h"
#include "cutscene/plugins/controllers.h"
#include "cutscene/plugins/params.h"
#include "engine/animation/poser.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/forward.h"

namespace quorvel {
class ClipPlayer;
class MotionClip;
class StateAnimator;
}  // namespace quorvel

namespace quorvel::cinema {
class CinemaAssetLoader;
}

namespace quorvel::cinema::plugins {

/// Which part of a humanoid body a clip drives; only `Upbody` picks a layer of its own.
enum class HumanoidBodyTypes : int32_t {
  WholeBody = 255,
  Nothing = 0,
  UpbodySpine = 1,
  UpbodySpinea = 2,
  UpbodyLeftarm = 3,
  UpbodyRightarm = 4,
  Upbody = 5
};

/// The four variants of one clip: man, woman, boy, girl. A clip without variants has only the first.
using AnimClipSlots = std::array<Ref<MotionClip>, 4>;
/// By file name, in lower case and without folder or extension.
using AnimClipTable = OrderedMap<std::string, AnimClipSlots>;

/// One key of an animation track. A clip path or name may be absent, which differs from empty.
struct AnimationParams {
  void OnRead(ByteReader& reader, const CanSaveTest& checkCanSave);
  void OnWrite(ByteWriter& writer) const;
  /// By the clip path when this one has one; else by the clip name when both lack a path; else by every field.
  /// It has no hash, as no field takes part in every case of that equality.
  bool operator==(const AnimationParams& other) const;

  std::optional<std::string> animClipPath;
  std::optional<std::string> animClipName;
  float fadeLength = 0;
  float startTime = 0;
  float speed = 1;
  bool waitOther = false;
  HumanoidBodyTypes humanoidType = HumanoidBodyTypes::Nothing;
};

/// Where clips come from and which variants apply: the client actor, or what the game supplies for a target.
class IAnimationController {
 public:
  virtual ~IAnimationController() = default;
  virtual bool HasResourceInPath(const std::string& path) = 0;
  /// The callback runs when the target goes away.
  virtual void RegisterTargetDestroyEvent(const Callback<void()>& callback) = 0;
  virtual void UnregisterTargetDestroyEvent(const Callback<void()>& callback) = 0;
  /// 1 male, 2 female; read only for a player.
  virtual int PlayerGender() const = 0;
  virtual bool IsPlayer() const = 0;
  /// 3 child, 4 mature.
  virtual int PlayerGrowStage() const = 0;
  /// The folder of clips named without one.
  virtual std::string AnimClipPath() const = 0;
  virtual HumanoidBodyTypes HumanoidBodyType() const = 0;
};

class IAnimationTarget {
 public:
  virtual ~IAnimationTarget() = default;
  virtual Handle<SceneObject> TargetGO() const = 0;
};

/// A clip player over what drives a target's animation.
class IAnimationHandler {
 public:
  virtual ~IAnimationHandler() = default;
  virtual void SetCinemaUnit(const Ref<CinemaUnit>& unit) = 0;
  virtual void SetAnimClips(std::shared_ptr<const AnimClipTable> table) = 0;
  virtual void PlayAnimation(const AnimationParams& params) = 0;
  virtual void UpdateAnimationElapse(float elapseSecond, const AnimationParams& params) = 0;
  virtual void GetPlayingAnimClips(Handle<SceneObject> target, AnimationParams& playing, AnimationParams& queued) = 0;
  /// Gives the target its own clips, settings and controller back.
  virtual void Release() = 0;
  virtual Handle<ClipPlayer> AnimationComponent() const = 0;
  virtual Handle<StateAnimator> AnimatorComponent() const = 0;
};

/// Makes the clip players. Their family fills these in; without one, a target of that kind plays nothing.
struct AnimationHandlerMakers {
  using Legacy = std::function<std::shared_ptr<IAnimationHandler>(
      const Ref<CinemaUnit>& unit, Handle<ClipPlayer> animation, int gender, int growStage, bool playAutomatically,
      bool animatePhysics, PoseCulling cullingType, const std::string& debugName)>;
  using Animator = std::function<std::shared_ptr<IAnimationHandler>(
      const Ref<CinemaUnit>& unit, Handle<StateAnimator> animator, int gender, int growStage,
      HumanoidBodyTypes bodyType, bool applyRootMotion, PoseClock updateMode, PoseCulling cullingMode,
      const std::string& debugName)>;

  static inline Legacy legacy;
  static inline Animator animator;
};

/// Plays the clips of its track on a target: its own object, or the target that another family hands over. The clips
/// that the track uses are loaded through the game's resource loader, in the variants that fit a player's looks.
class AnimationController : public MBCinemaBehaviour, public IAnimationController, public IAnimationTarget {
 public:
  /// One load of a set of clips. Released, it calls nobody back and gives its handles back.
  class AnimClipsLoader : public Object {
   public:
    using Paths = OrderedMap<std::string, std::array<std::string, 4>>;
    using Loaded = Callback<void(AnimClipsLoader&)>;

    explicit AnimClipsLoader(Paths loadingClipPaths) : _loadingClipPaths(std::move(loadingClipPaths)) {}
    void Load(const Loaded& callback);
    void Release(const Loaded& callback);
    int Pending() const { return _loadAnimCount; }

    std::shared_ptr<AnimClipTable> loadedAnimClips = std::make_shared<AnimClipTable>();

   private:
    void _OnLoaded(const Ref<IRes>& res);

    Paths _loadingClipPaths;
    int _loadAnimCount = 0;
    Event<AnimClipsLoader&> _onLoaded;
    std::vector<Ref<IRes>> _loadedResAnimClipList;
    bool _isReleased = false;
  };

  static constexpr std::string_view AnimClipExName = ".anim";
  static constexpr std::string_view ManPrefix = "_m";
  static constexpr std::string_view WomanPrefax = "_w";
  static constexpr std::string_view PlayerManRepPath = "/dummy_m/animations";
  static constexpr std::string_view PlayerWomanRepPath = "/dummy_w/animations";
  static constexpr std::string_view PlayerBoyRepPath = "/dummy_b/animations";
  static constexpr std::string_view PlayerGirlRepPath = "/dummy_g/animations";
  /// The candidates of the last `TryGetAnimRealPath`.
  static inline std::array<std::string, 4> _tempAnimClipRealPaths;

  /// Lower case; `path` gets the folder, or `defaultPath` for a name without one.
  static std::string GetFileNameWithPath(std::string_view defaultPath, std::string_view reference,
                                         std::string_view exName, std::string& path);
  /// Fills `_tempAnimClipRealPaths`; true when they are a player's four variants.
  static bool TryGetAnimRealPath(bool isPlayer, std::string_view defaultPath, std::string_view reference,
                                 std::string& name, std::string& path);
  /// The variant for those looks: a child's or an adult's, else the other age's; others get the first.
  static Ref<MotionClip> GetAnimClipWithClips(int gender, int growStage, const AnimClipSlots& slots);

  /// Must come before `SetTarget`.
  void SetAnimController(Weak<IAnimationController> animController);
  void SetTarget(Weak<IAnimationTarget> target);
  void SetUsedAnimClipNames(const std::vector<std::string>& names);
  /// Empty, kept for the scripts: the names stay until they are set again.
  void ReSetUsedAnimClipNames() {}
  bool TryGetParams(AnimationParams& params) const;
  void PlayAnimation(const AnimationParams& params);
  void UpdateAnimationElapse(float elapseSecond, const AnimationParams& params);

  const std::vector<std::string>& UsedAnimClipNames() const { return _usedAnimClipNameList; }
  /// The clips of the last load that finished; none before.
  std::shared_ptr<const AnimClipTable> LoadedAnimClips() const;
  bool IsLoading() const { return _animClipsLoader && _animClipsLoader != _loadedAnimClips; }

  bool HasResourceInPath(const std::string& path) override;
  void RegisterTargetDestroyEvent(const Callback<void()>& /*callback*/) override {}
  void UnregisterTargetDestroyEvent(const Callback<void()>& /*callback*/) override {}
  int PlayerGender() const override { return 0; }
  bool IsPlayer() const override { return false; }
  int PlayerGrowStage() const override { return 0; }
  std::string AnimClipPath() const override { return {}; }
  HumanoidBodyTypes HumanoidBodyType() const override { return HumanoidBodyTypes::WholeBody; }
  Handle<SceneObject> TargetGO() const override { return GetSceneObject(); }

  /// With the handler's legacy component and animator, either may be none.
  quorvel::Event<Handle<ClipPlayer>, Handle<StateAnimator>> OnAnimControllerLoaded;

  /// Editing lists kept with the component.
  std::vector<std::string> _animClipNames;
  std::vector<std::string> _animClipPaths;
  /// What a legacy component or an animator is given while the cutscene owns it.
  bool _animation_playAutomatically = true;
  bool _animation_animatePhysics = false;
  PoseCulling _animation_cullingType = PoseCulling::Never;
  bool _animator_applyRootMotion = false;
  PoseClock _animator_updateMode = PoseClock::Frame;
  PoseCulling _animator_cullingMode = PoseCulling::Never;

 protected:
  void _OnAwake() override;
  void _OnInit() override;
  void _OnDestroy() override;
  /// Also for a controller that no cutscene has bound.
  void OnDestroy() override;

 private:
  void _LoadAnimClips();
  void _ReleaseLoader();
  /// Withdraws the pending mark of a load that will not answer.
  void _DropPendingLoad();
  void _OnAnimClipsLoaded(AnimClipsLoader& loader);
  void _Rebuild();
  void _Clear();
  void _OnTargetDestroy() { _Clear(); }
  /// Hands the clips to the handler and plays the saved keys again.
  void _FeedHandler(const std::shared_ptr<const AnimClipTable>& table);

  Handle<CinemaAssetLoader> _waitLoader;
  AnimationParams _playAnimParams{.speed = 0};
  AnimationParams _queuedNextAnimParams{.speed = 0};
  std::vector<std::string> _usedAnimClipNameList;
  Weak<IAnimationController> _animController;
  Weak<IAnimationTarget> _animTarget;
  std::shared_ptr<IAnimationHandler> _handler;
  Handle<SceneObject> _targetGo;
  Ref<AnimClipsLoader> _animClipsLoader;
  Ref<AnimClipsLoader> _loadedAnimClips;
  std::string _lastAnimClipPath;
  bool _ReSetUsedAnimOnece = false;
  /// Whether the wait loader counts a load of this controller; it counts at most one.
  bool _isWaiting = false;
};

void ListAnimationPlugins();

void DescribeAnimationController(reflect::Registry& types);

}  // namespace quorvel::cinema::plugins
