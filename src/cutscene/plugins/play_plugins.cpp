/*
 * Lets cutscene tracks drive clip players, sound players and particle emitters. The play nodes
 * share one path: Init binds the engine component, SetNodeParam stores the key and hands it to
 * Apply, and nodes that use elapsed time work from that stored key. Music volume goes through the
 * core's reflected float track instead, with keys scaled on the way in and unscaled on the way
 * out. ListPlayPlugins only lists the families; their member infos, records and nodes are
 * registered when a family's plug-in is installed.
 */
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

}  // namespace

/// The plug-ins of clip players, sound players and particle emitters, which take their ids and records from the
/// core's tables.
namespace PuppeteerPlugin {

namespace {

Ref<IAudioMngrProxy> Audio() { return CinemaUnit::clientRT()->audioPorxy(); }

/// Drives an engine component of class `T` with keys of kind `Record`; the component may be missing. Each node keeps
/// its component in a field of its own and binds it with `BindComponent`.
template <class T, class Record>
class PlayNode : public TrackNode {
 public:
  // Binding comes second and is skipped when the base init fails, which leaves the component
  // handle as it was.
  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    return TrackNode::Init(cinemaUnit, data) && InitComponent(data);
  }

  // The base call must come first: LastKey reads mLastNodeParamData, so Apply and helpers such as
  // KeyedState would otherwise work from the previous key. A record of another kind gives no key,
  // and nothing is applied.
  void SetNodeParam(const Ref<ParamData>& data) override {
    TrackNode::SetNodeParam(data);
    if (const Ref<Record> key = LastKey()) Apply(*key);
  }

 protected:
  virtual void Apply(const Record& key) = 0;
  Ref<Record> LastKey() const { return mLastNodeParamData.As<Record>(); }

  /// Takes the bound object's component of class `T` into `component`; false when the node is not bound.
  bool BindComponent(Handle<T>& component) {
    if (!mDependNode) return false;
    component = mDependNode->GetComponent<T>();
    // Looked up by `T` and not from the component, so a bound object that lacks the component
    // still passes. `component` can then be null, and the nodes test it before use.
    mClassInfo = TypeMngr::Instance().FindClassInfo(reflect::TypeOf<T>());
    return true;
  }
};

// Empty when the player or its default clip is missing; StateOf takes an empty name as no state.
std::string DefaultClipName(const ClipPlayer* player) {
  return player && player->defaultClip ? player->defaultClip->Name() : std::string();
}

class AnimationPlayTrackNode : public PlayNode<ClipPlayer, AnimationPlayParamData> {
 public:
  Handle<Component> compInst() const override { return mAnimation; }

  bool Init(CinemaUnit& cinemaUnit, const Ref<TrackData>& data) override {
    const bool isBound = PlayNode::Init(cinemaUnit, data);
    if (!isBound) Log::Info("动作初始化False");
    return isBound;
  }

  // Sets the clip's time outright instead of advancing it, so the same elapsed time gives the same
  // result in whatever order times are visited. Speed 2, start 0.5 and 3 elapsed seconds give 6.5.
  // A clip that does not loop is held at its length.
  void SetNodeElapse(float elapseSecond) override {
    const Ref<ClipState> state = KeyedState();
    if (!state) return;
    const float position = LastKey()->mSpeed * elapseSecond + LastKey()->mStartTime;
    const float length = state->Length();
    if (!state->Clip() || !state->Clip()->IsLooping() || position <= length) {
      state->time = std::min(position, length);
    } else if (const int milliseconds = ToInt(length * 1000); milliseconds > 0) {
      // Wraps in whole milliseconds: position 4.5 in a looping clip of length 2 gives 4500 % 2000
      // = 500, so 0.5. A length that converts to 0 milliseconds would be a division by zero, so
      // the time is then left alone.
      state->time = static_cast<float>(ToInt(position * 1000) % milliseconds) / 1000;
    }
  }

  void Pause() override {
    // Without a keyed clip name, the player's default clip is halted. A keyed name that has no
    // state halts nothing; it does not fall back to the default.
    const bool isKeyed = LastKey() && !LastKey()->mAnimClipName.empty();
    if (const Ref<ClipState> state = isKeyed ? KeyedState() : StateOf(DefaultClipName(mAnimation.Get())))
      state->speed = 0;
  }

  void Continue() override {
    // Pause has overwritten the state's speed with 0, so the speed is taken from the key again.
    if (const Ref<ClipState> state = KeyedState()) state->speed = LastKey()->mSpeed;
  }

  void Fini() override {
    if (mAnimation) mAnimation->Stop();
  }

  Ref<ParamData> GetNodeParam() override {
    // Only the clip name is filled in; the other fields keep their defaults, such as speed 1. The
    // one record is reused, so a caller that holds on to it sees the next call's name.
    mTempData->mAnimClipName = DefaultClipName(mAnimation.Get());
    return mTempData;
  }

 private:
  void Apply(const AnimationPlayParamData& key) override {
    if (!mAnimation) return Log::Info("丢失动作播放 : {}", key.mAnimClipName);
    const Ref<ClipState> state = KeyedState();
    if (!state) return;
    // The fade calls below carry no start time or speed, so both are set on the state itself.
    state->time = key.mStartTime;
    // A key applied during a pause stays at speed 0 until Continue gives it the key's speed.
    state->speed = mCinemaUnit->isPause() ? 0 : key.mSpeed;
    if (key.mWaitOther) {
      mAnimation->QueueCrossFade(key.mAnimClipName, key.mFadeLength, StopScope::All);
    } else {
      mAnimation->CrossFade(key.mAnimClipName, key.mFadeLength, StopScope::All);
    }
  }

  // Covers a missing player and an empty name as well as the lookup, so callers need a single null
  // test.
  Ref<ClipState> StateOf(std::string_view name) const {
    return mAnimation && !name.empty() ? mAnimation->FindState(name) : nullptr;
  }
  // A state from here implies that LastKey is not null; SetNodeElapse and Continue rely on that
  // when they read the key untested.
  Ref<ClipState> KeyedState() const { return LastKey() ? StateOf(LastKey()->mAnimClipName) : nullptr; }

  Ref<AnimationPlayParamData> mTempData = MakeRef<AnimationPlayParamData>();
  bool InitComponent(const Ref<TrackData>& /*data*/) override { return BindComponent(mAnimation); }

  Handle<ClipPlayer> mAnimation;
};

class AudioPlayTrackNode : public PlayNode<SoundPlayer, AudioPlayParamData> {
 public:
  Handle<Component> compInst() const override { return mAudioSource; }

  // Copies the target's position to the bound object on each update, so the sound keeps up with a
  // moving actor. Without a target the object stays where it is.
  void Update(int frameIdx, int modTime, int64_t lifeTime) override {
    TrackNode::Update(frameIdx, modTime, lifeTime);
    if (mParent && mDependNode) mDependNode->SetPosition(mParent->Position());
  }

  void StartPlay() override { Continue(); }

  void Pause() override {
    if (mAudioSource) mAudioSource->Pause();
  }

  void Continue() override {
    if (mAudioSource) mAudioSource->Play();
  }

 private:
  void Apply(const AudioPlayParamData& key) override {
    if (!mAudioSource) return;
    SoundPlayer& source = *mAudioSource;
    source.clip = mCinemaUnit->GetAsset(key.mAudioClipData->mAssetID).As<SoundClip>();
    source.loops = key.mLoop;
    // The proxy's mute is read only here, so a later change of it reaches the source with the next
    // applied key.
    source.muted = key.mMute || Audio()->SoundMute();
    source.minDistance = key.mMinDistance;
    source.maxDistance = key.mMaxDistance;
    source.playsOnEnable = false;

    const Handle<Transform> actor = mCinemaUnit->GetActor(key.mTargetData->mActorName);
    if (actor) mParent = actor->Find(key.mTargetData->mGoPath);
    source.spatialBlend = actor ? 1 : 0;

    // In a paused cutscene the source is left paused with the new clip, for Continue to start.
    // Otherwise it is stopped first, so that a key starts its sound afresh, and outside play it
    // stays stopped.
    if (mCinemaUnit->isPlay() && mCinemaUnit->isPause()) return source.Pause();
    source.Stop();
    if (mCinemaUnit->isPlay()) source.Play();
  }

  // Set by Apply from the key's actor and path, and read by Update.
  Handle<Transform> mParent;
  bool InitComponent(const Ref<TrackData>& /*data*/) override { return BindComponent(mAudioSource); }

  Handle<SoundPlayer> mAudioSource;
};

/// Keys are scaled by the music volume; the values blended between them are not.
class AudioVolumeTrackNode : public ReflectNodeFloat {
 public:
  // With music volume 0.5, a key of 0.8 sets the property to 0.4, and GetNodeParam turns 0.4 back
  // into 0.8.
  void SetNodeParam(const Ref<ParamData>& data) override {
    SetPropertyValue(KeyAs<FloatParamData>(*data).mVal * Audio()->MusicVolume());
  }

  Ref<ParamData> GetNodeParam() override {
    const float music = Audio()->MusicVolume();
    // At music volume 0 the key's value cannot be recovered; dividing by 1 returns the property as
    // it is and avoids a division by zero.
    mTempData->mVal = GetPropertyValue<float>() / (music == 0 ? 1 : music);
    return mTempData;
  }
};

class ParticlePlayTrackNode : public PlayNode<ParticleEmitter, ParticlePlayParamData> {
 public:
  Handle<Component> compInst() const override { return mParticleSystem; }

  // Hands over the elapsed time as given, not a step since the last call. Nothing is simulated
  // before the first key.
  void SetNodeElapse(float elapseSecond) override {
    if (mParticleSystem && LastKey()) mParticleSystem->Simulate(elapseSecond);
  }

  Ref<ParamData> GetNodeParam() override {
    // Without an emitter the record goes out as it last was, at first with both flags false.
    if (mParticleSystem) {
      mTempData->mPlay = mParticleSystem->IsPlaying();
      mTempData->mPause = mParticleSystem->IsPaused();
    }
    return mTempData;
  }

 private:
  void Apply(const ParticlePlayParamData& key) override {
    if (!mParticleSystem) return;
    // Each call is made only when the emitter's state differs from the key, so repeating a key
    // does not restart it. The order matters: a key with both flags set first starts a stopped
    // emitter and then pauses it.
    if (key.mPlay && mParticleSystem->IsStopped()) mParticleSystem->Play();
    if (!key.mPlay && mParticleSystem->IsPlaying()) mParticleSystem->Stop();
    if (key.mPause && !mParticleSystem->IsPaused()) mParticleSystem->Pause();
    if (!key.mPause && mParticleSystem->IsPaused()) mParticleSystem->Play();
  }

  Ref<ParticlePlayParamData> mTempData = MakeRef<ParticlePlayParamData>();
  bool InitComponent(const Ref<TrackData>& /*data*/) override { return BindComponent(mParticleSystem); }

  Handle<ParticleEmitter> mParticleSystem;
};

// The member infos: the texts that tracks store to name each member, and the member's label.
const MemberSpec MethodInfAnimationPlay{Id::PARAM_ANIMATION_PLAY, Id::PROPERTY_ANIMATION_PLAY, "PlayClip", "播放动作"};
// Volume keys are the core's plain float records, so installing this member registers no key
// record.
const MemberSpec MethodInfoAudioVolume{Id::PARAM_FLOAT, Id::PROPERTY_AUDIO_VOLUME, "volume", "音量"};
const MemberSpec MethodInfoAudioPlay{Id::PARAM_AUDIO_PLAY, Id::PROPERTY_AUDIO_PLAY, "complexaudio", "声音"};
const MemberSpec MethodInfoParticlePlay{Id::PARAM_PARTICLE_PLAY, Id::PROPERTY_PARTICLE_PLAY, "ParticleSystem",
                                        "粒子控制"};

struct AnimationPlay : ICinemaPlugin {
  using AnimationPlayTrackData = MemberTrackKind<Id::PROPERTY_ANIMATION_PLAY, Id::PARAM_ANIMATION_PLAY>;

  void Install() override {
    // RegisterMember enters the descriptor, track record and node but not the key record, which
    // therefore needs its own call.
    PluginMaker().RegParamData(Id::PARAM_ANIMATION_PLAY, &MakeRef<AnimationPlayParamData>);
    // RegisterMember fails when the ids of the track record differ from those in the spec, so the
    // two must change together.
    RegisterMember<AnimationPlayTrackData>(
        reflect::TypeOf<ClipPlayer>(), MethodInfAnimationPlay,
        [](Object* player) { return DefaultClipName(ComponentAs<ClipPlayer>(player)); },
        &MakeRef<AnimationPlayTrackNode>);
  }
};

struct AudioVolume : ICinemaPlugin {
  using AudioVolumeTrackData = ReflectKind<Id::PROPERTY_AUDIO_VOLUME, Id::PARAM_FLOAT>;

  void Install() override {
    RegisterMember(
        reflect::TypeOf<SoundPlayer>(), MethodInfoAudioVolume,
        [](Object* source) { return Require(ComponentAs<SoundPlayer>(source)).volume; },
        &MakeRef<AudioVolumeTrackNode>);
    // RegisterMember has just entered a plain track record under this id. This call puts the
    // reflected kind in its place, so it has to come second.
    PluginMaker().RegTrackData(Id::PROPERTY_AUDIO_VOLUME, &MakeRef<AudioVolumeTrackData>);
  }
};

struct AudioPlay : ICinemaPlugin {
  using AudioPlayTrackData = MemberTrackKind<Id::PROPERTY_AUDIO_PLAY, Id::PARAM_AUDIO_PLAY>;

  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_AUDIO_PLAY, &MakeRef<AudioPlayParamData>);
    // With a null reader, inspecting this member answers an empty value.
    RegisterMember<AudioPlayTrackData>(reflect::TypeOf<SoundPlayer>(), MethodInfoAudioPlay, nullptr,
                                       &MakeRef<AudioPlayTrackNode>);
  }
};

struct ParticlePlay : ICinemaPlugin {
  using ParticlePlayTrackData = MemberTrackKind<Id::PROPERTY_PARTICLE_PLAY, Id::PARAM_PARTICLE_PLAY>;

  void Install() override {
    PluginMaker().RegParamData(Id::PARAM_PARTICLE_PLAY, &MakeRef<ParticlePlayParamData>);
    // The reader answers true whatever the object, null included; the emitter's real state comes
    // from the node's GetNodeParam.
    RegisterMember<ParticlePlayTrackData>(
        reflect::TypeOf<ParticleEmitter>(), MethodInfoParticlePlay, [](Object*) { return true; },
        &MakeRef<ParticlePlayTrackNode>);
  }
};

struct ClassInfoAnimation : ClassInfoCustom {
  ClassInfoAnimation() : ClassInfoCustom(reflect::TypeOf<ClipPlayer>(), "动作") {}
};

struct ClassInfoAudioPlayer : ClassInfoCustom {
  ClassInfoAudioPlayer() : ClassInfoCustom(reflect::TypeOf<SoundPlayer>(), "声音") {}
  // Compared with the mask of ClassInfoT, this one adds `enabled` and does not name
  // `runInEditMode`.
  std::vector<std::string_view> funcMask() const override {
    return {"enabled", "tag", "name", "useGUILayout", "hideFlags"};
  }
};

struct ClassInfoParticle : ClassInfoCustom {
  ClassInfoParticle() : ClassInfoCustom(reflect::TypeOf<ParticleEmitter>(), "粒子系统") {}
};

// Empty tags whose type alone matters: sub-plug-ins are listed under a tag, and PluginBase
// installs its family by the tag's typeid.
struct PropertyAnimation : CustomCinemaPluginAttribute {};
struct PropertyAudioPlayer : CustomCinemaPluginAttribute {};
struct PropertyParticle : CustomCinemaPluginAttribute {};
struct PropertyAnimationEditor : CustomCinemaPluginAttribute {};
struct PropertyAudioPlayerEditor : CustomCinemaPluginAttribute {};
struct PropertyParticleEditor : CustomCinemaPluginAttribute {};
using PluginAnimation = PluginBase<ClassInfoAnimation, PropertyAnimation>;
using PluginAudioPlayer = PluginBase<ClassInfoAudioPlayer, PropertyAudioPlayer>;
using PluginParticle = PluginBase<ClassInfoParticle, PropertyParticle>;

}  // namespace

}  // namespace PuppeteerPlugin

// Both sub-records come from the installed maker, so their kinds must be registered before the
// first sound key is made. The other methods use them without a null test.
AudioPlayParamData::AudioPlayParamData()
    : mAudioClipData(InstalledMaker().MakeParam(Id::PARAM_AUDIOCLIP).As<AssetParamData>()),
      mTargetData(InstalledMaker().MakeParam(Id::PARAM_TRANSFORM).As<TransformParamData>()) {}

// The copy constructor shares the two sub-records, so each is replaced by a copy of its own;
// otherwise editing the copy's clip or target would change this key too.
Ref<ParamData> AudioPlayParamData::DeepCopy() const {
  const Ref<AudioPlayParamData> copy = MakeRef<AudioPlayParamData>(*this);
  copy->mAudioClipData = mAudioClipData->DeepCopy().As<AssetParamData>();
  copy->mTargetData = mTargetData->DeepCopy().As<TransformParamData>();
  return copy;
}

// The base comparison runs first because the cast relies on `other` being a sound key.
bool AudioPlayParamData::Equals(const StreamDataBase& other) const {
  if (!ParamKind::Equals(other)) return false;
  const auto& same = static_cast<const AudioPlayParamData&>(other);
  return mTargetData->Equals(*same.mTargetData) && mAudioClipData->Equals(*same.mAudioClipData);
}

// Combines the same parts that Equals compares, so equal keys hash alike.
size_t AudioPlayParamData::Hash() const { return ParamKind::Hash() ^ mTargetData->Hash() ^ mAudioClipData->Hash(); }

// Reads the target before the clip, although the clip is declared first. The order must match
// OnWrite, or stored keys are misread. The sub-records are filled in place.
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

// A new sub-plug-in must be listed under its family's tag here, or the family's Install will not
// reach it.
void ListPlayPlugins() {
  using namespace PuppeteerPlugin;
  AssemblyUtility::List<PropertyAnimation, AnimationPlay>();
  AssemblyUtility::List<PropertyAnimationEditor>();
  AssemblyUtility::List<PropertyAudioPlayer, AudioVolume, AudioPlay>();
  AssemblyUtility::List<PropertyAudioPlayerEditor>();
  AssemblyUtility::List<PropertyParticle, ParticlePlay>();
  AssemblyUtility::List<PropertyParticleEditor>();
  // These are the top-level plug-ins; installing one registers its class info and then the
  // sub-plug-ins under its tag.
  AssemblyUtility::List<CinemaPlugin, PluginParticle, PluginAudioPlayer, PluginAnimation>();
}

}  // namespace quorvel::cinema::plugins
