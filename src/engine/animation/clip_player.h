#pragma once

#include "engine/animation/poser.h"
#include "engine/reflect/forward.h"

namespace quorvel {

/// Which other states give way to the one that starts.
enum class StopScope { SameLayer = 0, All = 4 };

/// One named clip of a `ClipPlayer`, and how it is playing.
class ClipState : public Object {
 public:
  ClipState(std::string_view name, Ref<MotionClip> clip);

  const std::string& Name() const { return _name; }
  const Ref<MotionClip>& Clip() const { return _clip; }
  float Length() const { return _clip ? _clip->Length() : 0; }
  /// `time` in lengths of the clip.
  float NormalizedTime() const { return Length() > 0 ? time / Length() : 0; }
  void SetNormalizedTime(float lengths) { time = lengths * Length(); }

  /// Once it has mixing bones, the state moves only those and the bones below them.
  void AddMixingBone(Transform& bone);
  void RemoveMixingBone(Transform& bone);

  bool enabled = false;
  /// Seconds played; it does not wrap.
  float time = 0;
  float speed = 1;
  float weight = 0;
  /// Higher layers take their weight first.
  int layer = 0;
  /// Starts as the clip's.
  ClipWrap wrap = ClipWrap::Once;

 private:
  friend class ClipPlayer;

  void FadeTo(float target, float seconds, bool thenStop);
  void Stop();
  float SecondsLeft() const;

  std::string _name;
  Ref<MotionClip> _clip;
  BoneMask _mask;
  float _targetWeight = 0;
  float _fadeLeft = 0;
  bool _stopsWhenFaded = false;
};

/// Plays, blends and cross-fades named clips directly, without a state machine. An unknown name does nothing.
class ClipPlayer : public Poser {
 public:
  /// Replaces a state of that name; an empty `name` means the clip's.
  void AddClip(const Ref<MotionClip>& clip, std::string_view name = {});
  void RemoveClip(std::string_view name);
  /// Removes every state that plays `clip`.
  void RemoveClip(const MotionClip& clip);
  int ClipCount() const { return static_cast<int>(_states.size()); }
  Ref<MotionClip> FindClip(std::string_view name) const;
  Ref<ClipState> FindState(std::string_view name) const;
  /// In the order they were added.
  const std::vector<Ref<ClipState>>& States() const { return _states; }

  /// Starts a state at full weight, from its present time, and answers whether there is one. An empty name means the
  /// default clip.
  bool Play(std::string_view name = {}, StopScope scope = StopScope::SameLayer);
  void CrossFade(std::string_view name, float seconds = 0.3f, StopScope scope = StopScope::SameLayer);
  /// Cross-fades as the states in `scope` come to their end, which a looping one never does. Playing, fading or
  /// stopping in that scope meanwhile drops the request.
  void QueueCrossFade(std::string_view name, float seconds = 0.3f, StopScope scope = StopScope::SameLayer);
  /// Fades one state's weight and leaves the others alone.
  void Blend(std::string_view name, float targetWeight = 1, float seconds = 0.3f);
  /// Stopping rewinds. In these three an empty name means every state.
  void Stop(std::string_view name = {});
  void Rewind(std::string_view name = {});
  bool IsPlaying(std::string_view name = {}) const;
  /// Poses the bones as the states stand now.
  void Sample();

  /// The stored form of the states.
  struct NamedClip {
    std::string name;
    Ref<MotionClip> clip;
  };
  std::vector<NamedClip> Clips() const;
  void SetClips(const std::vector<NamedClip>& clips);

  /// Playing it adds it, if no state has it.
  Ref<MotionClip> defaultClip;
  /// Whether the default clip starts whenever the player is enabled while nothing plays.
  bool playsAutomatically = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Queued {
    Weak<ClipState> state;
    float seconds = 0;
    StopScope scope = StopScope::SameLayer;
  };

  void Step(float seconds, bool pose) override;
  void StepState(ClipState& state, float seconds);
  Ref<ClipState> DefaultState();
  void Start(ClipState& state, float seconds, StopScope scope);
  void DropQueued(const ClipState& state, StopScope scope);
  void StartQueued();

  std::vector<Ref<ClipState>> _states;
  std::vector<Queued> _queue;
  std::vector<ClipState*> _mixOrder;
};

void DescribeStopScope(reflect::Registry& types);

void DescribeClipPlayer(reflect::Registry& types);

}  // namespace quorvel
