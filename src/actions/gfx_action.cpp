#include "actions/gfx_action.h"

#include "actions/action_database.h"
#include "actions/attacks/att_line_caster.h"
#include "actions/gfx.h"
#include "animation/animator_controller.h"
#include "core/console.h"
#include "world/models/model.h"

namespace quorvel {

GFXAction::GFXAction(Ref<GFXActionData> data, Model& owner) : _data(std::move(data)), _owner(&owner) { SetSpeed(1); }
GFXAction::~GFXAction() = default;

void GFXAction::Play(StopScope playMode, float speed, float startTime, float fadeTime, bool playSFX, bool replay,
                     float weight, int shakeLevel) {
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  Guarded([&] {
    ++_run;
    _damageMark = false;
    if (!_isPlaying && !_data->StrikedAction) owner->LockStrickedAction();
    _playMode = playMode;
    _isPlaying = true;
    _sfxEnabled = playSFX;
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
  QueueOf<GFXKeyFrame>().Fill(
      _data->GFXKeyFrames, [&](const GFXKeyFrame& key) { return showAll || key.GFXUseType != GFX_USE_TYPE_ONLY_SHOW; });
  if (_sfxEnabled) {
    QueueOf<SFXKeyFrame>().Fill(_data->SFXKeyFrames);
    _playingSFXKeyFrames.clear();
  }
  QueueOf<ATTKeyFrame>().Fill(_data->ATTKeyFrames);
  QueueOf<MFXKeyFrame>().Fill(_data->MFXKeyFrames);
  QueueOf<MPFXKeyFrame>().Fill(_data->MPFXKeyFrames);
  QueueOf<MessageKeyFrame>().Fill(_data->MessageKeyFrames);
  _playingMessageKeyFrames.clear();
  QueueOf<DamageKeyFrame>().Fill(_data->DamageKeyFrames);
  if (shakeLevel > 0) QueueOf<CameraShakeKeyFrame>().Fill(_data->CameraShakeKeyFrames);
  QueueOf<LFXKeyFrame>().Fill(_data->LFXKeyFrames);
  if (!_data->CinemaKeyFrames.empty()) {
    if (!_playingCinemaKeyFrameDict) _playingCinemaKeyFrameDict.emplace();
    QueueOf<CinemaKeyFrame>().Fill(_data->CinemaKeyFrames, [&](const CinemaKeyFrame& key) { return !IsShowing(&key); });
  }
  if (!_data->PostEffectKeyFrames.empty()) {
    QueueOf<PostEffectKeyFrame>().Fill(_data->PostEffectKeyFrames);
    if (!_playingPostEffectDict) _playingPostEffectDict.emplace();
  }
}

void GFXAction::StartClip(Model& owner, StopScope playMode, float startTime, float fadeTime, float weight) {
  const std::string& clip = _data->ActionName;
  if (clip.empty()) return;
  const Ref<AnimatorController> animator = owner.GetAnimatorController();
  if (!animator) owner.SetAnimationTime(clip, startTime);
  if (weight != 0) {
    owner.BlendAnimation(clip, weight, fadeTime);
  } else if (animator) {
    animator->PlayAnimationClip(clip, _data->FadeTime, _data->LayerIndex != 0, _data->Loop || _data->LoopAnimator,
                                _data->LayerNames, _data->LayerWeights, _speed);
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
  _owner->GetAnimatorController()->SetAnimationClip(_data->ActionName, _data->LayerIndex != 0,
                                                    _data->Loop || _data->LoopAnimator);
}

void GFXAction::Tick(float deltaTime) {
  const Ref<GFXAction> self(this);
  if (_isPlaying) {
    _currentTime += _speed * deltaTime;
    _ProcessKeyFrames();
  }
  for (const auto& [key, held] : _gfxDict) {
    const Ref<GFX> gfx = held;
    const GFXKeyFrame* keyFrame = key;
    Guarded([&] { gfx->Tick(deltaTime); });
    if (gfx->IsDisapper() && _gfxDict.Remove(keyFrame)) GFXManager::DestroyGFX(gfx);
  }
}

void GFXAction::_ProcessKeyFrames() {
  const float now = _currentTime;
  const uint32_t run = _run;
  const auto fireDue = [&](auto& queue) {
    while (run == _run && _owner && !queue.waiting.empty() && queue.waiting.back()->StartTime <= now) {
      Guarded([&] { Fire(queue.Take()); });
    }
  };
  std::apply([&](auto&... queues) { (fireDue(queues), ...); }, _queues);
}

void GFXAction::LateUpdate() {
  const Ref<GFXAction> self(this);
  if (_isPlaying && _currentTime >= _data->EffectiveTime) {
    const float overshoot = _currentTime - _data->EffectiveTime;
    if (!_data->Loop) End();
    Stop(_data->AutoStop);
    if (_data->Loop) Play(StopScope::SameLayer, _speed, overshoot, _data->FadeTime, _sfxEnabled, true, 0, -1);
  }
  for (const Weak<Node>& node : _forLateUpdateGFXs) {
    if (node && !node->IsRecycled()) node->SetParent(Node::GetNodeRoot());
  }
  _forLateUpdateGFXs.clear();
}

void GFXAction::RevertMessages() {
  // Taken out meanwhile, so that a callback that stops the action does not revert them again without end.
  const uint32_t run = _run;
  auto posted = std::exchange(_playingMessageKeyFrames, {});
  for (const MessageKeyFrame* key : posted) _PlayMessageKeyFrame(*key, true);
  if (run == _run) _playingMessageKeyFrames = std::move(posted);
}

void GFXAction::End() {
  if (!_isPlaying) return;
  const Ref<GFXAction> self(this);
  const uint32_t run = _run;
  RevertMessages();
  auto& queue = QueueOf<MessageKeyFrame>();
  while (_data->Loop && run == _run && !queue.waiting.empty()) _PlayMessageKeyFrame(*queue.Take(), true);
}

void GFXAction::Stop(bool stopAnimation) {
  const Ref<GFXAction> self(this);
  const Ref<Model> owner = _owner.Lock();
  if (!owner) return;
  Guarded([&] {
    owner->EnableHandIK(false);
    if (std::exchange(_isPlaying, false)) {
      if (!_data->StrikedAction) owner->UnlockStrickedAction();
      _ResetKeyFrames(stopAnimation);
      for (const auto& entry : _gfxDict) entry.second->Stop();
      for (const auto& entry : _lineCasters) {
        if (entry.second) entry.second->StopATT();
      }
      _StopAllCinema();
      _StopAllPostEffectDict();
    }
    if (stopAnimation) owner->StopAnimation(_data->ActionName);
  });
}

void GFXAction::_ResetKeyFrames(bool stopAnimation) {
  _currentTime = 0;
  std::apply([](auto&... queues) { (queues.waiting.clear(), ...); }, _queues);
  for (const SFXKeyFrame* key : std::exchange(_playingSFXKeyFrames, {})) {
    if (key->IsLooping) _PlaySFX(*key, false);
  }
  if (stopAnimation) RevertMessages();
}

bool GFXAction::IsShowing(const CinemaKeyFrame* keyFrame) const {
  const Ref<ActionShow> show = _playingCinemaKeyFrameDict ? _playingCinemaKeyFrameDict->GetOr(keyFrame) : nullptr;
  return show && show->IsRunning();
}

void GFXAction::_StopAllCinema() {
  if (!_playingCinemaKeyFrameDict) return;
  Console::WriteLine("[GFXAction]_StopAllCinema:{0}", _playingCinemaKeyFrameDict->size());
  // Emptied first, so that an end reported meanwhile finds nothing to remove.
  const std::vector<Ref<ActionShow>> begun = _playingCinemaKeyFrameDict->Values();
  _playingCinemaKeyFrameDict->Clear();
  for (const Ref<ActionShow>& show : begun) {
    if (show && show->IsRunning()) show->End();
  }
}

void GFXAction::Destroy() {
  const Ref<GFXAction> self(this);
  End();
  Stop(true);
  _owner = nullptr;
  for (const auto* key : _gfxDict.Keys()) GFXManager::DestroyGFX(_gfxDict.Take(key).value_or(nullptr));
  _StopAllCinema();
  _StopAllPostEffectDict();
  _lineCasters.Clear();
  _forLateUpdateGFXs.clear();
  if (_customHitCopy) quorvel::Destroy(std::exchange(_customHitCopy, nullptr));
}

}  // namespace quorvel
