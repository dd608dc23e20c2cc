#pragma once

#include <string>
#include <string_view>

#include "engine/animation/clip_player.h"
#include "engine/base/lifetime/event.h"
#include "engine/base/lifetime/global.h"
#include "engine/reflect/forward.h"
#include "foundation/singleton.h"
#include "world/nodes/lod_res_behavior.h"

namespace quorvel {

class Model;

/// One action as its model sees it: a clip with timed key frames. Times are in seconds.
class ModelAction : public Object {
 public:
  /// The name by which it is played, and that of its clip, which may be empty.
  virtual std::string Name() const = 0;
  virtual std::string ActionName() const = 0;
  /// 0 for the whole body, 1 for the lower and 2 for the upper body.
  virtual int LayerIndex() const = 0;
  virtual bool Loop() const = 0;
  /// Negative means endless.
  virtual float EffectiveTime() const = 0;
  virtual bool IsPlaying() const = 0;

  virtual void Play(StopScope playMode, float speed, float startTime, float fadeTime, bool playSFX, bool replay,
                    float weight, int shakeLevel) = 0;
  /// Posts the messages that undo those it has posted.
  virtual void End() = 0;
  virtual void Stop(bool stopAnimation) = 0;
  virtual void Destroy() = 0;
  virtual void Tick(float deltaTime) = 0;
  virtual void LateUpdate() = 0;
  virtual void SetSpeed(float speed) = 0;
  virtual void SetGFXEnabled(bool enabled) = 0;
  /// Puts its clip into the model's animator ahead of play.
  virtual void SetAnimation() = 0;
};

/// A visual effect as the model that carries it sees it. Its levels of detail are its own, 0 at first, until it is
/// given a parent.
class ModelEffect : public LodResBehavior {
 public:
  ModelEffect() : LodResBehavior(0) {}

  /// Restarts its timer; negative means endless.
  virtual void SetEffectiveTime(float seconds) = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Play() = 0;
  /// Whether it has stopped and faded.
  virtual bool IsDisapper() const = 0;
  virtual void SetVisible(bool visible) = 0;
  /// Makes its line, if it has one, follow the two.
  virtual void SetLineEnds(const Handle<Transform>& from, const Handle<Transform>& to) = 0;
};

/// Where models get their actions and effects. While a slot is empty they have none.
struct ModelHooks : Singleton<ModelHooks> {
  /// The action of that name for the model's path; none when the database has no such action.
  Callback<Ref<ModelAction>(Model& owner, std::string_view name)> makeAction;
  /// The path of the model whose animations this one borrows, or empty.
  Callback<std::string(std::string_view modelPath)> animationModel;
  /// An effect that only its model ticks, or none; and the way back into its pool.
  Callback<Ref<ModelEffect>(std::string_view path)> createEffect;
  Callback<void(ModelEffect&)> destroyEffect;
};

void DescribeModelAction(reflect::Registry& types);

}  // namespace quorvel
