#include "cutscene/plugins/play_plugins.h"

#include "cutscene/core/player/cinema_unit.h"
#include "cutscene/core/tracks/reflect_node.h"
#include "cutscene/plugins/plugin_base.h"
#include "engine/animation/clip_player.h"
#include "engine/particles/particle_emitter.h"
#include "engine/sound/sound_clip.h"
#include "engine/sound/sound_components.h"

namespace quorvel::cinema::plugins {

namespace {

using Id = cinema::DataType;

Ref<IAudioMngrProxy> Audio() { return CinemaUnit::clientRT()->audioPorxy(); }

/// Drives an engine component of class `T` with keys of kind `Record`; the component may be missing.
template <class T, class Record>
class PlayNode : public TrackNode {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    return TrackNode::Init(cinemaUnit, data) && InitComponent(data);
  }
  Handle<Component> compInst() const override { return _component; }

  void SetNodeParam(const Ref<ParamData>& data) override {
    TrackNode::SetNodeParam(data);
    if (const Ref<Record> key = LastKey()) Apply(*key);
  }

 protected:
  virtual void Apply(const Record& key) = 0;
  Ref<Record> LastKey() const { return mLastNodeParamData.As<Record>(); }

  bool InitComponent(const Ref<TrackData>& /*data*/) override {
    if (!mDependNode) return false;
    _component = mDependNode->GetComponent<T>();
    mClassInfo = TypeMngr::Instance().FindClassInfo(reflect::TypeOf<T>());
    return true;
  }

  Handle<T> _component;
};

std::string DefaultClipName(const ClipPlayer* player) {
  return player && player->defaultClip ? player->defaultClip->Name() : std::string();
}

class AnimationPlayTrackNode : public PlayNode<ClipPlayer, AnimationPlayParamData> {
 public:
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    const bool isBound = PlayNode::Init(cinemaUnit, data);
    if (!isBound) Log::Info("动作初始化False");
    return isBound;
  }

  void SetNodeElapse(float elapseSecond) override {
    const Ref<ClipState> state = KeyedState();
    if (!state) return;
    const float position = LastKey()->mSpeed * elapseSecond + LastKey()->mStartTime;
    const float length = state->Length();
    if (!state->Clip() || !state->Clip()->IsLooping() || position <= length) {
      state->time = std::min(position, length);
    } else if (const int milliseconds = ToInt(length * 1000); milliseconds > 0) {
      state->time = static_cast<float>(ToInt(position * 1000) % milliseconds) / 1000;
    }
  }

  void Pause() override {
    const bool isKeyed = LastKey() && !LastKey()->mAnimClipName.empty();
    if (const Ref<ClipState> state = isKeyed ? KeyedState() : StateOf(DefaultClipName(_component.Get())))
      state->speed = 0;
  }

  void Continue() override {
    if (const Ref<ClipState> state = KeyedState()) state->speed = LastKey()->mSpeed;
  }

  void Fini() override {
    if (_component) _component->Stop();
  }

  Ref<ParamData> GetNodeParam() override {
    mTempData->mAnimClipName = DefaultClipName(_component.Get());
    return mTempData;
  }

 private:
  void Apply(const AnimationPlayParamData& key) override {
    if (!_component) return Log::Info("丢失动作播放 : {}", key.mAnimClipName);
    const Ref<ClipState> state = KeyedState();
    if (!state) return;
    state->time = key.mStartTime;
    state->speed = mCinemaUnit->isPause() ? 0 : key.mSpeed;
    if (key.mWaitOther) {
      _component->QueueCrossFade(key.mAnimClipName, key.mFadeLength, StopScope::All);
    } else {
      _component->CrossFade(key.mAnimClipName, key.mFadeLength, StopScope::All);
    }
  }

  Ref<ClipState> StateOf(std::string_view name) const {
    return _component && !name.empty() ? _component->FindState(name) : nullptr;
  }
  Ref<ClipState> KeyedState() const { return LastKey() ? StateOf(LastKey()->mAnimClipName) : nullptr; }

  Ref<AnimationPlayParamData> mTempData = MakeRef<AnimationPlayParamData>();
};

class AudioPlayTrackNode : public PlayNode<SoundPlayer, AudioPlayParamData> {
 public:
  void Update(int frameIdx, int modTime, int64_t lifeTime) override {
    TrackNode::Update(frameIdx, modTime, lifeTime);
    if (mParent && mDependNode) mDependNode->SetPosition(mParent->Position());
  }

  void StartPlay() override { Continue(); }

  void Pause() override {
    if (_component) _component->Pause();
  }

  void Continue() override {
    if (_component) _component->Play();
  }

 private:
  void Apply(const AudioPlayParamData& key) override {
    if (!_component) return;
    SoundPlayer& source = *_component;
    source.clip = mCinemaUnit->GetAsset(key.mAudioClipData->mAssetID).As<SoundClip>();
    source.loops = key.mLoop;
    source.muted = key.mMute || Audio()->SoundMute();
    source.minDistance = key.mMinDistance;
    source.maxDistance = key.mMaxDistance;
    source.playsOnEnable = false;

    const Handle<Transform> actor = mCinemaUnit->GetActor(key.mTargetData->mActorName);
    if (actor) mParent = actor->Find(key.mTargetData->mGoPath);
    source.spatialBlend = actor ? 1 : 0;

    if (mCinemaUnit->isPlay() && mCinemaUnit->isPause()) return source.Pause();
    source.Stop();
    if (mCinemaUnit->isPlay()) source.Play();
  }

  Handle<Transform> mParent;
};

/// Keys are scaled by the music volume; the values blended between them are not.
class AudioVolumeTrackNode : public ReflectNodeFloat {
 public:
  void SetNodeParam(const Ref<ParamData>& data) override {
    SetPropertyValue(KeyAs<FloatParamData>(*data).mVal * Audio()->MusicVolume());
  }

  Ref<ParamData> GetNodeParam() override {
    const float music = Audio()->MusicVolume();
    mTempData->mVal = GetPropertyValue<float>() / (music == 0 ? 1 : music);
    return mTempData;
  }
};

class ParticlePlayTrackNode : public PlayNode<ParticleEmitter, ParticlePlayParamData> {
 public:
  void SetNodeElapse(float elapseSecond) override {
    if (_component && LastKey()) _component->Simulate(elapseSecond);
  }

  Ref<ParamData> GetNodeParam() override {
    if (_component) {
      mTempData->mPlay = _component->IsPlaying();
      mTempData->mPause = _component->IsPaused();
    }
    return mTempData;
  }

 private:
  void Apply(const ParticlePlayParamData& key) override {
    if (!_component) return;
    if (key.mPlay && _component->IsStopped()) _component->Play();
    if (!key.mPlay && _component->IsPlaying()) _component->Stop();
    if (key.mPause && !_component->IsPaused()) _component->Pause();
    if (!key.mPause && _component->IsPaused()) _component->Play();
  }

  Ref<ParticlePlayParamData> mTempData = MakeRef<ParticlePlayParamData>();
};

struct AnimationPlay : ICinemaPlugin {
  using AnimationPlayTrackData = MemberTrackKind<Id::PROPERTY_ANIMATION_PLAY, Id::PARAM_ANIMATION_PLAY>;

  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_ANIMATION_PLAY, &MakeRef<AnimationPlayParamData>);
    RegisterMember<AnimationPlayTrackData>(
        reflect::TypeOf<ClipPlayer>(), {Id::PARAM_ANIMATION_PLAY, Id::PROPERTY_ANIMATION_PLAY, "PlayClip", "播放动作"},
        [](Object* player) { return DefaultClipName(ComponentAs<ClipPlayer>(player)); },
        &MakeRef<AnimationPlayTrackNode>);
  }
};

struct AudioVolume : ICinemaPlugin {
  using AudioVolumeTrackData = ReflectKind<Id::PROPERTY_AUDIO_VOLUME, Id::PARAM_FLOAT>;

  void Install() override {
    RegisterMember(
        reflect::TypeOf<SoundPlayer>(), {Id::PARAM_FLOAT, Id::PROPERTY_AUDIO_VOLUME, "volume", "音量"},
        [](Object* source) { return Require(ComponentAs<SoundPlayer>(source)).volume; },
        &MakeRef<AudioVolumeTrackNode>);
    PluginMaker().RegTrackData(Id::PROPERTY_AUDIO_VOLUME, &MakeRef<AudioVolumeTrackData>);
  }
};

struct AudioPlay : ICinemaPlugin {
  using AudioPlayTrackData = MemberTrackKind<Id::PROPERTY_AUDIO_PLAY, Id::PARAM_AUDIO_PLAY>;

  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_AUDIO_PLAY, &MakeRef<AudioPlayParamData>);
    RegisterMember<AudioPlayTrackData>(reflect::TypeOf<SoundPlayer>(),
                                       {Id::PARAM_AUDIO_PLAY, Id::PROPERTY_AUDIO_PLAY, "complexaudio", "声音"}, nullptr,
                                       &MakeRef<AudioPlayTrackNode>);
  }
};

struct ParticlePlay : ICinemaPlugin {
  using ParticlePlayTrackData = MemberTrackKind<Id::PROPERTY_PARTICLE_PLAY, Id::PARAM_PARTICLE_PLAY>;

  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_PARTICLE_PLAY, &MakeRef<ParticlePlayParamData>);
    RegisterMember<ParticlePlayTrackData>(
        reflect::TypeOf<ParticleEmitter>(),
        {Id::PARAM_PARTICLE_PLAY, Id::PROPERTY_PARTICLE_PLAY, "ParticleSystem", "粒子控制"},
        [](Object*) { return true; }, &MakeRef<ParticlePlayTrackNode>);
  }
};

struct ClassInfoAnimation : ClassInfoCustom {
  ClassInfoAnimation() : ClassInfoCustom(reflect::TypeOf<ClipPlayer>(), "动作") {}
};

struct ClassInfoAudioPlayer : ClassInfoCustom {
  ClassInfoAudioPlayer() : ClassInfoCustom(reflect::TypeOf<SoundPlayer>(), "声音") {}
  std::vector<std::string_view> funcMask() const override {
    return {"enabled", "tag", "name", "useGUILayout", "hideFlags"};
  }
};

struct ClassInfoParticle : ClassInfoCustom {
  ClassInfoParticle() : ClassInfoCustom(reflect::TypeOf<ParticleEmitter>(), "粒子系统") {}
};

struct PropertyAnimation : CustomCinemaPluginAttribute {};
struct PropertyAudioPlayer : CustomCinemaPluginAttribute {};
struct PropertyParticle : CustomCinemaPluginAttribute {};
using PluginAnimation = PluginBase<ClassInfoAnimation, PropertyAnimation>;
using PluginAudioPlayer = PluginBase<ClassInfoAudioPlayer, PropertyAudioPlayer>;
using PluginParticle = PluginBase<ClassInfoParticle, PropertyParticle>;

}  // namespace

AudioPlayParamData::AudioPlayParamData()
    : mAudioClipData(InstalledMaker().MakeParam(Id::PARAM_AUDIOCLIP).As<AssetParamData>()),
      mTargetData(InstalledMaker().MakeParam(Id::PARAM_TRANSFORM).As<TransformParamData>()) {}

Ref<ParamData> AudioPlayParamData::DeepCopy() const {
  const Ref<AudioPlayParamData> copy = MakeRef<AudioPlayParamData>(*this);
  copy->mAudioClipData = mAudioClipData->DeepCopy().As<AssetParamData>();
  copy->mTargetData = mTargetData->DeepCopy().As<TransformParamData>();
  return copy;
}

bool AudioPlayParamData::Equals(const StreamDataBase& other) const {
  if (!ParamKind::Equals(other)) return false;
  const auto& same = static_cast<const AudioPlayParamData&>(other);
  return mTargetData->Equals(*same.mTargetData) && mAudioClipData->Equals(*same.mAudioClipData);
}

void AudioPlayParamData::OnRead(ByteReader& reader) {
  ParamKind::OnRead(reader);
  mTargetData->Read(reader);
  mAudioClipData->Read(reader);
}

void AudioPlayParamData::OnWrite(ByteWriter& writer) {
  ParamKind::OnWrite(writer);
  mTargetData->Write(writer);
  mAudioClipData->Write(writer);
}

void ListPlayPlugins() {
  AssemblyUtility::List<PropertyAnimation, AnimationPlay>();
  AssemblyUtility::List<PropertyAudioPlayer, AudioVolume, AudioPlay>();
  AssemblyUtility::List<PropertyParticle, ParticlePlay>();
  AssemblyUtility::List<CinemaPlugin, PluginParticle, PluginAudioPlayer, PluginAnimation>();
}

}  // namespace quorvel::cinema::plugins
