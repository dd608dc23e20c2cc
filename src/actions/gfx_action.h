#pragma once

#include <optional>

#include "actions/key_frames.h"
#include "engine/base/ordered_map.h"
#include "world/models/model_hooks.h"

namespace quorvel {

class ATTLineCaster;
class Entity;
class GFX;
class PostEffect;

/// Holds a cutscene that an action has begun, and destroys it when the action stops.
class GFXCinemaLoader : public Object {
 public:
  using DestroyCallback = Callback<void(GFXCinemaLoader& loader)>;

  /// False once it has ended by itself, which lets its key frame fire again.
  virtual bool IsRunning() const = 0;
  /// Destroys the cutscene, which is then reported as for one that ends by itself.
  virtual void Destroy() = 0;
  /// Of the cutscene unit, which is its resource path; for log lines.
  virtual std::string Name() const = 0;

 protected:
  explicit GFXCinemaLoader(DestroyCallback destroyCallback) : _OnDestroy(std::move(destroyCallback)) {}

  /// Tells the action that began the cutscene that it has been destroyed.
  void _OnDestroyed() {
    const Ref<GFXCinemaLoader> self(this);
    if (_OnDestroy) _OnDestroy(*this);
  }

 private:
  DestroyCallback _OnDestroy;
};

/// How actions begin cutscenes. While the slot is empty, cutscene key frames do nothing.
struct ActionHooks : Singleton<ActionHooks> {
  Callback<Ref<GFXCinemaLoader>(const CinemaKeyFrame&, Node& owner, GFXCinemaLoader::DestroyCallback destroyCallback)>
      beginCutscene;
};

/// Plays one action record on one model. Script callbacks may stop, replay or destroy it while it fires.
class GFXAction final : public ModelAction {
 public:
  static constexpr int GFX_USE_TYPE_ONLY_SHOW = 0;
  /// Shown at every profile level.
  static constexpr int GFX_USE_TYPE_WARNING = 1;
  /// Below this profile level, hit effects and decorative effects are left out.
  static constexpr int ProfileLevelLow = 1;
  /// Shows decorative effects at every level.
  static inline bool GFX_USE_ENABLE = false;

  GFXAction(Ref<GFXActionData> data, Model& owner);
  ~GFXAction() override;

  std::string Name() const override { return _data->Name; }
  std::string ActionName() const override { return _data->ActionName; }
  int LayerIndex() const override { return _data->LayerIndex; }
  bool Loop() const override { return _data->Loop; }
  float EffectiveTime() const override { return _data->EffectiveTime; }
  bool IsPlaying() const override { return _isPlaying; }
  float CurrentTime() const { return _currentTime; }
  bool GFXEnabled() const { return _gfxEnabled; }
  bool SFXEnabled() const { return _sfxEnabled; }
  /// As the last `Play` was given it.
  StopScope PlayMode() const { return _playMode; }
  /// Whether the profile level shows hit effects, and decorative effects.
  static bool playHitEffect();
  static bool playGfx() { return playHitEffect(); }

  /// Nothing fires before the next tick. `replay` leaves the clip alone; shakes need a `shakeLevel` above 0.
  void Play(StopScope playMode, float speed, float startTime, float fadeTime, bool playSFX, bool replay, float weight,
            int shakeLevel) override;
  void End() override;
  void Stop(bool stopAnimation) override;
  void Destroy() override;
  void Tick(float deltaTime) override;
  void LateUpdate() override;
  void SetSpeed(float speed) override;
  void SetGFXEnabled(bool enabled) override { _gfxEnabled = enabled; }
  void SetAnimation() override;

 private:
  /// The key frames of one kind that have yet to fire.
  template <class Key>
  struct Queue {
    void Fill(const RecordSlots<Key>& all, auto wanted) {
      waiting.clear();
      for (auto key = all.rbegin(); key != all.rend(); ++key) {
        if (*key && wanted(**key)) waiting.push_back(*key);
      }
    }
    void Fill(const RecordSlots<Key>& all) {
      Fill(all, [](const Key&) { return true; });
    }
    std::shared_ptr<Key> Take() {
      auto key = std::move(waiting.back());
      waiting.pop_back();
      return key;
    }

    /// The next one is last.
    RecordSlots<Key> waiting;
  };

  /// An effect put on a bone, to be moved under the node root once that bone has posed it.
  struct ForLateUpdateKeyFrameGFX {
    const GFXKeyFrame* keyFrame;
    Weak<Node> gfxNode;
  };

  /// Every queue, in the order in which the kinds fire.
  auto Queues() {
    return std::tie(_prepareGFXKeyFrames, _prepareSFXKeyFrames, _prepareATTKeyFrames, _prepareMFXKeyFrames,
                    _prepareMPFXKeyFrames, _prepareMessageKeyFrames, _prepareDamageKeyFrames,
                    _prepareCameraShakeKeyFrames, _prepareLFXKeyFrames, _prepareCinemaKeyFrames,
                    _preparePostEffectKeyFrames);
  }
  void FillQueues(int shakeLevel);
  void StartClip(Model& owner, StopScope playMode, float startTime, float fadeTime, float weight);
  void _ProcessKeyFrames();
  void _ResetKeyFrames(bool stopAnimation);
  /// Resets the key frames, gives every effect back to the pool and forgets the line casters.
  void _Clear();
  void RevertMessages();
  /// Stops the effects, which stay until they have faded, the line casters, the cutscenes and the post effects.
  void _StopAllGFX();
  /// Gives every effect back to the pool at once, and ends the cutscenes and the post effects.
  void _DeleteAllGFX();
  /// Ends the cutscenes that this action has begun.
  void _StopAllCinema();
  /// Forgets a cutscene that has been destroyed, so that its key frame fires again in a later run.
  void _OnCinemaDestroyed(GFXCinemaLoader& cinemaLoader);
  /// Ends the post effects begun on the main camera's chain.
  void _StopAllPostEffectDict();
  bool IsShowing(const CinemaKeyFrame* keyFrame) const;

  // What each kind of key frame does when it comes due.
  void _PlayGFX(const std::shared_ptr<GFXKeyFrame>& keyFrame);
  void _PlayFlyGFX(const std::shared_ptr<ATTKeyFrame>& keyFrame);
  void _PlayMFX(const std::shared_ptr<MFXKeyFrame>& keyFrame);
  void _PlayMPFX(const std::shared_ptr<MPFXKeyFrame>& keyFrame);
  void _PlayDamageKeyFrame(const std::shared_ptr<DamageKeyFrame>& keyFrame);
  void _PlayCameraShake(const std::shared_ptr<CameraShakeKeyFrame>& keyFrame);
  void _PlayLFX(const std::shared_ptr<LFXKeyFrame>& keyFrame);
  /// None while no cutscene could be begun.
  Ref<GFXCinemaLoader> _PlayCinema(const std::shared_ptr<CinemaKeyFrame>& keyFrame);
  void _PlayPostEffectFX(const std::shared_ptr<PostEffectKeyFrame>& keyFrame);

  std::vector<Ref<Entity>> HitList();
  void ShowEffect(const GFXKeyFrame& key);
  void PlaceEffect(const GFXKeyFrame& key, const Ref<Node>& node, float scale);
  Handle<Transform> FollowCustomHit(const Handle<Transform>& bone);
  void ShowDamageEffect(const GFXKeyFrame& key, const Ref<Model>& victim);
  void _PlaySFX(const SFXKeyFrame& key, bool play);
  void _PlayMessageKeyFrame(const MessageKeyFrame& key, bool isRevert);

  Ref<GFXActionData> _data;
  Weak<Model> _owner;
  float _currentTime = 0;
  float _speed = 1;
  StopScope _playMode = StopScope::SameLayer;
  bool _isPlaying = false;
  bool _sfxEnabled = false;
  bool _gfxEnabled = true;
  /// Set by a damage effect for the next damage shake.
  bool _damageMark = false;
  /// Counts calls of `Play`, so that firing notices a restart from inside a callback.
  uint32_t _run = 0;

  Queue<GFXKeyFrame> _prepareGFXKeyFrames;
  Queue<SFXKeyFrame> _prepareSFXKeyFrames;
  Queue<ATTKeyFrame> _prepareATTKeyFrames;
  Queue<MFXKeyFrame> _prepareMFXKeyFrames;
  Queue<MPFXKeyFrame> _prepareMPFXKeyFrames;
  Queue<MessageKeyFrame> _prepareMessageKeyFrames;
  Queue<DamageKeyFrame> _prepareDamageKeyFrames;
  Queue<CameraShakeKeyFrame> _prepareCameraShakeKeyFrames;
  Queue<LFXKeyFrame> _prepareLFXKeyFrames;
  Queue<CinemaKeyFrame> _prepareCinemaKeyFrames;
  Queue<PostEffectKeyFrame> _preparePostEffectKeyFrames;
  std::vector<const SFXKeyFrame*> _playingSFXKeyFrames;
  std::vector<const MessageKeyFrame*> _playingMessageKeyFrames;
  OrderedMap<const GFXKeyFrame*, Ref<GFX>> _gfxDict;
  OrderedMap<const LFXKeyFrame*, Weak<ATTLineCaster>> _lineCasters;
  /// Line casters that the caster manager has let go, dropped after each tick's pass.
  std::vector<const LFXKeyFrame*> _removeLineCaster;
  /// Made by the first run whose record has cutscenes.
  std::optional<OrderedMap<const CinemaKeyFrame*, Ref<GFXCinemaLoader>>> _playingCinemaKeyFrameDict;
  /// Made by the first run whose record has post effects.
  std::optional<OrderedMap<const PostEffectKeyFrame*, Ref<PostEffect>>> _playingPostEffectDict;
  std::vector<ForLateUpdateKeyFrameGFX> forLateUpdateGFXs;
  /// This action's copy of the model's custom hit point, which its effects on that point follow.
  Handle<SceneObject> copy_of_zk_custom_hit;
};

}  // namespace quorvel
