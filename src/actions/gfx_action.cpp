/*
 * Turns one action record into timed calls on a model. Play copies the record's key frames into
 * queues and starts the clip, Tick moves the action's clock and fires what has come due, and
 * LateUpdate notices the end and either stops or begins the next loop. Stop undoes what a run has
 * begun but lets its effects fade under later ticks, while Destroy also gives them back and lets
 * go of the model. Handlers can call back into these methods, so firing and reverting compare
 * `_run` with an earlier copy to notice a restart.
 */
#include "actions/gfx_action.h"

#include "actions/action_database.h"
#include "actions/attacks/att_line_caster.h"
#include "actions/gfx.h"
#include "animation/animator_controller.h"
#include "foundation/console.h"
#include "world/models/model.h"

namespace quorvel {

// A model plays one action on each of the layers that the action data names.
static_assert(Model::kActionLayers == GFXActionData::LAYER_MAX);

// SetSpeed reads both `_data` and `_owner`, so it has to run after they are initialised.
GFXAction::GFXAction(Ref<GFXActionData> data, Model& owner) : _data(std::move(data)), _owner(&owner) { SetSpeed(1); }
GFXAction::~GFXAction() = default;

void GFXAction::Play(StopScope playMode, float speed, float startTime, float fadeTime, bool playSFX, bool replay,
                     float weight, int shakeLevel) {
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  Guarded([&] {
    ++_run;
    _damageMark = false;
    // Locked only when the action was not playing, so that a restart over a running action still
    // matches the single unlock in Stop.
    if (!_isPlaying && !_data->StrikedAction) owner->LockStrickedAction();
    _playMode = playMode;
    _isPlaying = true;
    _sfxEnabled = playSFX;
    // Set before StartClip, which passes `_speed` on to the animator controller.
    SetSpeed(speed);
    _currentTime = startTime;
    FillQueues(shakeLevel);
    if (!replay) StartClip(*owner, playMode, startTime, fadeTime > 0 ? fadeTime : _data->FadeTime, weight);
    owner->EnableHandIK(_data->LeftArmIK);
  });
}

bool GFXAction::playHitEffect() { return ActionProfileLevel() >= ProfileLevelLow; }

void GFXAction::FillQueues(int shakeLevel) {
  const bool showAll = GFX_USE_ENABLE || playGfx();
  _prepareGFXKeyFrames.Fill(
      _data->GFXKeyFrames, [&](const GFXKeyFrame& key) { return showAll || key.GFXUseType != GFX_USE_TYPE_ONLY_SHOW; });
  // With sound off, the list of playing sounds is kept, so looping sounds of the run before can
  // still be stopped by the next reset.
  if (_sfxEnabled) {
    _prepareSFXKeyFrames.Fill(_data->SFXKeyFrames);
    _playingSFXKeyFrames.clear();
  }
  _prepareATTKeyFrames.Fill(_data->ATTKeyFrames);
  _prepareMFXKeyFrames.Fill(_data->MFXKeyFrames);
  _prepareMPFXKeyFrames.Fill(_data->MPFXKeyFrames);
  _prepareMessageKeyFrames.Fill(_data->MessageKeyFrames);
  _playingMessageKeyFrames.clear();
  _prepareDamageKeyFrames.Fill(_data->DamageKeyFrames);
  // LateUpdate replays a loop with a level of -1 after Stop has emptied the queues, so a looping
  // action shakes the camera only in its first pass.
  if (shakeLevel > 0) _prepareCameraShakeKeyFrames.Fill(_data->CameraShakeKeyFrames);
  _prepareLFXKeyFrames.Fill(_data->LFXKeyFrames);
  if (!_data->CinemaKeyFrames.empty()) {
    if (!_playingCinemaKeyFrameDict) _playingCinemaKeyFrameDict.emplace();
    // A restart that was not preceded by a stop may find a cutscene still running; leaving its key
    // frame out keeps it from beginning twice.
    _prepareCinemaKeyFrames.Fill(_data->CinemaKeyFrames, [&](const CinemaKeyFrame& key) { return !IsShowing(&key); });
  }
  if (!_data->PostEffectKeyFrames.empty()) {
    _preparePostEffectKeyFrames.Fill(_data->PostEffectKeyFrames);
    if (!_playingPostEffectDict) _playingPostEffectDict.emplace();
  }
}

// A weight other than 0 takes the blend path, even with an animator controller. Otherwise the
// controller plays the clip if there is one, and the record's CrossFade decides between fading and
// switching at once.
void GFXAction::StartClip(Model& owner, StopScope playMode, float startTime, float fadeTime, float weight) {
  const std::string& clip = _data->ActionName;
  if (clip.empty()) return;
  const Ref<AnimatorController> animator = owner.GetAnimatorController();
  if (!animator) owner.SetAnimationTime(clip, startTime);
  if (weight != 0) {
    owner.BlendAnimation(clip, weight, fadeTime);
  } else if (animator) {
    const bool is_upbody = _data->LayerIndex != 0, is_loop = _data->Loop || _data->LoopAnimator;
    animator->PlayAnimationClip(clip, _data->FadeTime, is_upbody, is_loop, _data->LayerNames, _data->LayerWeights,
                                _speed);
  } else if (_data->CrossFade) {
    owner.CrossFadeAnimation(clip, fadeTime, playMode);
  } else {
    owner.PlayAnimation(clip, playMode);
  }
}

void GFXAction::SetSpeed(float speed) {
  _speed = speed;
  if (_owner && !_owner->GetAnimatorController()) _owner->SetAnimationSpeed(_data->ActionName, speed);
}

void GFXAction::SetAnimation() {
  if (!_owner || !_owner->GetAnimatorController()) return;
  const bool is_upbody = _data->LayerIndex != 0, is_loop = _data->Loop || _data->LoopAnimator;
  _owner->GetAnimatorController()->SetAnimationClip(_data->ActionName, is_upbody, is_loop);
}

// The clock follows the speed: at speed 2, a `deltaTime` of 0.05 moves it by 0.1. The local
// reference keeps the action alive if a callback drops the last other one.
void GFXAction::Tick(float deltaTime) {
  const Ref<GFXAction> self(this);
  if (_isPlaying) {
    _currentTime += _speed * deltaTime;
    _ProcessKeyFrames();
  }
  // Runs even when the action has stopped, because that is how stopped effects fade out and get
  // back to the pool. The local copies outlive the map entry, and the result of Remove ensures
  // that an effect already taken out during its tick is not given back here again.
  for (const auto& [key, held] : _gfxDict) {
    const Ref<GFX> gfx = held;
    const GFXKeyFrame* keyFrame = key;
    Guarded([&] { gfx->Tick(deltaTime); });
    if (gfx->IsDisapper() && _gfxDict.Remove(keyFrame)) GFXManager::DestroyGFX(gfx);
  }
  for (const auto& [key, caster] : _lineCasters) {
    if (!caster || !caster->IsNotDisposed() || caster->IsRecycled()) _removeLineCaster.push_back(key);
  }
  for (const LFXKeyFrame* key : _removeLineCaster) _lineCasters.Remove(key);
  _removeLineCaster.clear();
}

// Kinds fire one after another, not merged by time: if an effect at 0.3 and a sound at 0.1 come
// due in the same tick, the effect goes first. Within a kind only the next key frame is tested, so
// one listed behind a later start time waits for it.
void GFXAction::_ProcessKeyFrames() {
  const float now = _currentTime;
  const uint32_t run = _run;
  // Each handler logs its own failure and firing goes on; only a post effect's failure ends this tick's firing, and
  // what is left fires at the next tick. A sound on the model's own node would end it too, but the node's sound calls
  // catch their own failures, so it never does.
  bool failed = false;
  // Take removes the key frame before its handler runs, so a failing one is not retried, and the
  // handler's key frame outlives a stop that empties the queue. The loop also ends when a handler
  // restarts the action or destroys it.
  const auto fireDue = [&](auto& queue, auto fire, bool failureEndsFiring = false) {
    while (!failed && run == _run && _owner && !queue.waiting.empty() && queue.waiting.back()->StartTime <= now) {
      failed = !Guarded([&] { fire(queue.Take()); }) && failureEndsFiring;
    }
  };
  // An effect due while the model is hidden is not shown later.
  fireDue(_prepareGFXKeyFrames, [&](const auto& key) {
    if (_gfxEnabled) _PlayGFX(key);
  });
  fireDue(_prepareSFXKeyFrames, [&](const auto& key) {
    if (!_sfxEnabled) return;
    _playingSFXKeyFrames.push_back(key.get());
    _PlaySFX(*key, true);
  });
  fireDue(_prepareATTKeyFrames, [&](const auto& key) { _PlayFlyGFX(key); });
  fireDue(_prepareMFXKeyFrames, [&](const auto& key) { _PlayMFX(key); });
  fireDue(_prepareMPFXKeyFrames, [&](const auto& key) { _PlayMPFX(key); });
  fireDue(_prepareMessageKeyFrames, [&](const auto& key) {
    // Noted before it is posted, so that a stop from inside its own callback can revert it too.
    _playingMessageKeyFrames.push_back(key.get());
    _PlayMessageKeyFrame(*key, false);
  });
  fireDue(_prepareDamageKeyFrames, [&](const auto& key) { _PlayDamageKeyFrame(key); });
  fireDue(_prepareCameraShakeKeyFrames, [&](const auto& key) { _PlayCameraShake(key); });
  fireDue(_prepareLFXKeyFrames, [&](const auto& key) { _PlayLFX(key); });
  fireDue(_prepareCinemaKeyFrames, [&](const auto& key) {
    if (IsShowing(key.get())) return;
    // FillQueues makes the map before it fills this queue. When no cutscene could be begun nothing
    // is stored, so a later run may try again.
    if (const Ref<GFXCinemaLoader> loader = _PlayCinema(key)) _playingCinemaKeyFrameDict->Set(key.get(), loader);
  });
  fireDue(
      _preparePostEffectKeyFrames, [&](const auto& key) { _PlayPostEffectFX(key); }, true);
}

void GFXAction::LateUpdate() {
  const Ref<GFXAction> self(this);
  if (_isPlaying && _currentTime >= _data->EffectiveTime) {
    // Taken before Stop sets the clock to 0. With an EffectiveTime of 2 and a clock at 2.05, the
    // next loop starts at 0.05, so looping does not drift.
    const float overshoot = _currentTime - _data->EffectiveTime;
    if (!_data->Loop) End();
    Stop(_data->AutoStop);
    if (_data->Loop) Play(StopScope::SameLayer, _speed, overshoot, _data->FadeTime, _sfxEnabled, true, 0, -1);
  }
  for (const ForLateUpdateKeyFrameGFX& entry : forLateUpdateGFXs) {
    const Ref<Node> node = entry.gfxNode.Lock();
    if (entry.keyFrame->NoSetBoneParent && node && !node->IsRecycled()) node->SetParent(Node::GetNodeRoot());
  }
  forLateUpdateGFXs.clear();
}

void GFXAction::RevertMessages() {
  // Taken out meanwhile, so that a callback that stops the action does not revert them again without end.
  const uint32_t run = _run;
  auto posted = std::exchange(_playingMessageKeyFrames, {});
  for (const MessageKeyFrame* key : posted) _PlayMessageKeyFrame(*key, true);
  // Put back only if no callback has called Play, since the list would then belong to the new run.
  if (run == _run) _playingMessageKeyFrames = std::move(posted);
}

void GFXAction::End() {
  if (!_isPlaying) return;
  const Ref<GFXAction> self(this);
  const uint32_t run = _run;
  RevertMessages();
  // A looping record also reverts messages that have not been posted yet. The run check spares a
  // queue that a callback's Play has refilled.
  auto& queue = _prepareMessageKeyFrames;
  while (_data->Loop && run == _run && !queue.waiting.empty()) _PlayMessageKeyFrame(*queue.Take(), true);
}

void GFXAction::Stop(bool stopAnimation) {
  const Ref<GFXAction> self(this);
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  Guarded([&] {
    owner->EnableHandIK(false);
    // The flag falls before anything is reverted, so a nested Stop from a callback neither unlocks
    // the model twice nor resets again.
    if (std::exchange(_isPlaying, false)) {
      if (!_data->StrikedAction) owner->UnlockStrickedAction();
      _ResetKeyFrames(stopAnimation);
      _StopAllGFX();
    }
    if (stopAnimation) owner->StopAnimation(_data->ActionName);
  });
}

void GFXAction::_ResetKeyFrames(bool stopAnimation) {
  _currentTime = 0;
  // Clears whatever Queues lists; a new kind of key frame must be added there, or its leftovers
  // would survive a stop.
  std::apply([](auto&... queues) { (queues.waiting.clear(), ...); }, Queues());
  // Emptied here rather than at the next run, so that a stop and the clearing after it stop a looping sound once.
  for (const SFXKeyFrame* key : std::exchange(_playingSFXKeyFrames, {})) {
    if (key->IsLooping) _PlaySFX(*key, false);
  }
  if (stopAnimation) RevertMessages();
}

void GFXAction::_Clear() {
  Guarded([&] {
    _ResetKeyFrames(false);
    _DeleteAllGFX();
    _lineCasters.Clear();
  });
}

void GFXAction::_StopAllGFX() {
  // The effects stay in the map, where Tick carries them through their fade.
  for (const auto& entry : _gfxDict) entry.second->Stop();
  for (const auto& [key, caster] : _lineCasters) {
    if (caster && caster->IsNotDisposed() && !caster->IsRecycled()) caster->StopATT();
  }
  _StopAllCinema();
  _StopAllPostEffectDict();
}

void GFXAction::_DeleteAllGFX() {
  // Each effect leaves the map before it is given back, and a key that is already gone yields
  // null, which DestroyGFX ignores.
  for (const auto* key : _gfxDict.Keys()) GFXManager::DestroyGFX(_gfxDict.Take(key).value_or(nullptr));
  _StopAllCinema();
  _StopAllPostEffectDict();
}

bool GFXAction::IsShowing(const CinemaKeyFrame* keyFrame) const {
  const Ref<GFXCinemaLoader> loader =
      _playingCinemaKeyFrameDict ? _playingCinemaKeyFrameDict->GetOr(keyFrame) : nullptr;
  return loader && loader->IsRunning();
}

void GFXAction::_StopAllCinema() {
  if (!_playingCinemaKeyFrameDict) return;
  Console::WriteLine("[GFXAction]_StopAllCinema:{0}", _playingCinemaKeyFrameDict->size());
  // Emptied first, so that an end reported meanwhile finds nothing to remove.
  const std::vector<Ref<GFXCinemaLoader>> begun = _playingCinemaKeyFrameDict->Values();
  _playingCinemaKeyFrameDict->Clear();
  // The copied references keep the loaders alive now that the map has let them go.
  for (const Ref<GFXCinemaLoader>& loader : begun) {
    if (loader && loader->IsRunning()) loader->Destroy();
  }
}

void GFXAction::_OnCinemaDestroyed(GFXCinemaLoader& cinemaLoader) {
  if (!_playingCinemaKeyFrameDict) return;
  for (const auto& [key, loader] : *_playingCinemaKeyFrameDict) {
    if (loader.Get() != &cinemaLoader) continue;
    Console::WriteLine("[GFXAction]_OnCinemaDestroyed:{0} {1}", _data->Name, cinemaLoader.Name());
    // Copied because `key` refers into the entry that is about to be removed.
    const CinemaKeyFrame* done = key;
    _playingCinemaKeyFrameDict->Remove(done);
    return;
  }
}

// End and Stop come first because Stop does nothing without the model. If the model has already
// gone, `_Clear` still gives the effects back. Dropping `_owner` afterwards also ends any firing
// loop that this call came from.
void GFXAction::Destroy() {
  const Ref<GFXAction> self(this);
  End();
  Stop(true);
  _Clear();
  _owner = nullptr;
  forLateUpdateGFXs.clear();
  if (copy_of_zk_custom_hit) quorvel::Destroy(std::exchange(copy_of_zk_custom_hit, nullptr));
}

}  // namespace quorvel
